// SPDX-License-Identifier: GPL-3.0-or-later
// The checks the monkey relies on find the faults they are meant to find.
#include "tests/monkey/LayerInvariants.h"
#include "tests/monkey/GameSession.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Three bare layers, front to back a, b, c.
struct ThreeLayers {
    ThreeLayers() {
        c = list.AddFront();
        b = list.AddFront();
        a = list.AddFront();
    }
    TListOfLayers list{nullptr};
    TLayer* a = nullptr;
    TLayer* b = nullptr;
    TLayer* c = nullptr;
};

TEST(LayerInvariants, ListLinkChecksFindEachBrokenLink) {
    TLayer stranger{};
    struct Case {
        const char* name;
        // Breaks the list and returns what puts it right again.
        std::function<std::function<void()>(ThreeLayers&)> breakIt;
        const char* mentioned;
    };
    const Case cases[] = {
        {"front has a Prev",
         [&](ThreeLayers& t) {
             t.a->Prev = &stranger;
             return [&t] { t.a->Prev = nullptr; };
         },
         "Front.Prev"},
        {"back has a Next",
         [&](ThreeLayers& t) {
             t.c->Next = &stranger;
             return [&t] { t.c->Next = nullptr; };
         },
         "Back.Next"},
        {"a Next whose Prev is another layer",
         [](ThreeLayers& t) {
             t.b->Prev = t.c;
             return [&t] { t.b->Prev = t.a; };
         },
         "is not its Next's Prev"},
        {"Back is not the end of the walk",
         [](ThreeLayers& t) {
             t.list.Back = t.b;
             return [&t] { t.list.Back = t.c; };
         },
         "Back.Next"},
        {"Back without Front",
         [](ThreeLayers& t) {
             TLayer* front = t.list.Front;
             t.list.Front = nullptr;
             return [&t, front] { t.list.Front = front; };
         },
         "Front"},
        {"a cycle through Next",
         [](ThreeLayers& t) {
             t.c->Next = t.a;
             t.a->Prev = t.c;
             return [&t] {
                 t.c->Next = nullptr;
                 t.a->Prev = nullptr;
             };
         },
         "Front.Prev"},
    };
    for (const Case& c : cases) {
        ThreeLayers layers;
        ASSERT_EQ(CheckListLinks(layers.list, "probe"), "") << c.name;
        const auto repair = c.breakIt(layers);
        const std::string fault = CheckListLinks(layers.list, "probe");
        repair();
        EXPECT_NE(fault.find("probe"), std::string::npos) << c.name << ": " << fault;
        EXPECT_NE(fault.find(c.mentioned), std::string::npos) << c.name << ": " << fault;
    }
}

TEST(LayerInvariants, AFreshGameIsSoundAndEachBrokenGameRuleIsFound) {
    TGameSession session;
    TGame& game = session.Game();
    ASSERT_EQ(CheckGameInvariants(game), "");

    TLayer unlinked{};
    struct Case {
        const char* name;
        std::function<std::function<void()>()> breakIt;
        const char* mentioned;
    };
    const Case cases[] = {
        {"pressed layer in no list",
         [&] {
             game.Pointer.PressedLayer = &unlinked;
             return [&] { game.Pointer.PressedLayer = nullptr; };
         },
         "PressedLayer"},
        {"hovered layer in no list",
         [&] {
             TLayer* before = game.Pointer.HoverLayer;
             game.Pointer.HoverLayer = &unlinked;
             return [&, before] { game.Pointer.HoverLayer = before; };
         },
         "HoverLayer"},
        {"active scene of another fruit",
         [&] {
             game.Scene.ActiveScene = &game.Scene.Scene(kStartFruit + 1);
             return [&] { game.Scene.ActiveScene = &game.Scene.Scene(kStartFruit); };
         },
         "ActiveScene"},
        {"Undo shown available without a step",
         [&] {
             game.Scene.UndoButton->Flags &= ~lfDisabled;
             return [&] { game.Scene.UndoButton->Flags |= lfDisabled; };
         },
         "Undo button"},
        {"one layer in two lists",
         [&] {
             // The only part of one scene is also the only layer of another.
             TListOfLayers& owner = game.Scene.Scene(1);
             TListOfLayers& borrower = game.Scene.Scene(2);
             TLayer* part = owner.AddLayer(300, 300, game.Pictures.FirstPaletteImage, dmColorKey, lfMovable);
             borrower.Front = part;
             borrower.Back = part;
             return [&owner, &borrower] {
                 borrower.Front = nullptr;
                 borrower.Back = nullptr;
                 owner.Clear();
             };
         },
         "two lists"},
    };
    for (const Case& c : cases) {
        const auto repair = c.breakIt();
        const std::string fault = CheckGameInvariants(game);
        repair();
        EXPECT_NE(fault.find(c.mentioned), std::string::npos) << c.name << ": " << fault;
        ASSERT_EQ(CheckGameInvariants(game), "") << "after repairing " << c.name;
    }
}

} // namespace
