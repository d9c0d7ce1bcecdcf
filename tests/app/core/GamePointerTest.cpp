// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixtureGame.h"

#include <gtest/gtest.h>

namespace {

constexpr TPoint kOnStage{200, 200};

TEST(GamePointer, CopyDraggedOntoTheStageStaysAsOneUndoStep) {
    FixtureGame play;
    TLayer* copy = play.dragCopyTo(kOnStage);
    ASSERT_NE(copy, nullptr);
    play.tracker().Release({}, false);
    ASSERT_EQ(play.active().LayerCount(), 1);
    EXPECT_EQ(play.active().Front->Left, kOnStage.X);
    EXPECT_EQ(play.active().Front->Flags, lfMovable);
    EXPECT_TRUE(play.active().CanUndo());
    EXPECT_EQ(play.game.Pointer.PressedLayer, nullptr);
}

// Children press two buttons at once: a second press mid-drag must not take a second
// snapshot, which would make the copy hanging over the palette an undo step.
TEST(GamePointer, SecondPressDuringADragChangesNothing) {
    FixtureGame play;
    TLayer* copy = play.dragCopyTo({-300, 200});
    play.tracker().Press({-290, 215});
    EXPECT_EQ(play.game.Pointer.PressedLayer, copy);
    play.tracker().Release({-290, 215}, false);
    EXPECT_EQ(play.active().LayerCount(), 0);
    EXPECT_FALSE(play.active().CanUndo());
}

// Every keyboard command first puts the held part down, as a release there would.
TEST(GamePointer, KeyboardCommandsPutTheHeldPartDownFirst) {
    struct Case {
        std::int32_t key;
        std::uint32_t modifiers;
        TCommandId command;
    };
    const Case cases[] = {
        {'S', kmCtrl, cmSave}, {'O', kmCtrl, cmOpen}, {'P', kmCtrl, cmPrint}, {vkF1, 0, cmHelp}, {vkF1, kmCtrl, cmHelp},
    };
    for (const Case& c : cases) {
        FixtureGame play;
        play.dragCopyTo(kOnStage);
        play.window->pointer.KeyDown(c.key, c.modifiers);
        ASSERT_EQ(play.window->ran.size(), 1u) << c.key;
        EXPECT_EQ(play.window->ran[0].Command, c.command);
        EXPECT_TRUE(play.window->ran[0].PointerFree) << c.key;
        EXPECT_EQ(play.window->ran[0].Parts, 1) << c.key;
        EXPECT_TRUE(play.active().CanUndo()) << c.key;
        // The button is still held, but nothing follows the pointer any more.
        play.tracker().Move({500, 500}, true);
        EXPECT_EQ(play.active().Front->Left, kOnStage.X) << c.key;
    }
}

// Esc leaves full screen, putting the held part down first; in the window it is no key at all.
TEST(GamePointer, EscLeavesFullScreenAndDoesNothingInTheWindow) {
    for (const std::uint32_t modifiers : {0u, static_cast<std::uint32_t>(kmShift)}) {
        FixtureGame windowed;
        TLayer* held = windowed.dragCopyTo(kOnStage);
        windowed.window->pointer.KeyDown(vkEscape, modifiers);
        EXPECT_TRUE(windowed.window->ran.empty());
        EXPECT_EQ(windowed.game.Pointer.PressedLayer, held);

        FixtureGame full;
        full.game.Window.FullScreen = true;
        full.dragCopyTo(kOnStage);
        full.window->pointer.KeyDown(vkEscape, modifiers);
        ASSERT_EQ(full.window->ran.size(), 1u);
        EXPECT_EQ(full.window->ran[0].Command, cmFullScreen);
        EXPECT_TRUE(full.window->ran[0].PointerFree);
    }
}

TEST(GamePointer, UndoAndRedoFromTheKeyboardActOnTheSettledScene) {
    FixtureGame play;
    play.dragCopyTo(kOnStage);
    // Nothing to undo before the drag ends: the drop makes the step Ctrl+Z then takes back.
    play.window->pointer.KeyDown('Z', kmCtrl);
    EXPECT_EQ(play.active().LayerCount(), 0);
    ASSERT_TRUE(play.active().CanRedo());
    play.window->pointer.KeyDown('Y', kmCtrl);
    ASSERT_EQ(play.active().LayerCount(), 1);
    EXPECT_EQ(play.active().Front->Left, kOnStage.X);

    // Dropped off the stage by the settling: no step, so Ctrl+Z has nothing of it to undo.
    FixtureGame off;
    off.dragCopyTo({-300, 200});
    off.window->pointer.KeyDown('Z', kmCtrl);
    EXPECT_EQ(off.active().LayerCount(), 0);
    EXPECT_FALSE(off.active().CanUndo());
    EXPECT_FALSE(off.active().CanRedo());
}

// A hovered part that goes away is left as the pointer leaving it would: the default arrow,
// no timer, no balloon.
TEST(GamePointer, FreeingTheHoveredPartLeavesItsHover) {
    const struct {
        const char* what;
        void (*free)(FixtureGame&, TPoint on);
    } cases[] = {
        {"dropped off the stage",
         [](FixtureGame& play, TPoint on) {
             play.tracker().Press(on);
             play.tracker().Move({on.X - 400, on.Y}, true);
             play.tracker().Release({on.X - 400, on.Y}, false);
         }},
        {"removed by New", [](FixtureGame& play, TPoint) { RunCommand(play.game, *play.window, cmNew, nullptr); }},
        {"removed by Undo", [](FixtureGame& play, TPoint) { RunCommand(play.game, *play.window, cmUndo, nullptr); }},
    };
    for (const auto& c : cases) {
        FixtureGame play;
        play.dragCopyTo(kOnStage);
        play.tracker().Release({}, false);
        const TPoint on{kOnStage.X + 10, kOnStage.Y + 15};
        play.hover(on);
        ASSERT_EQ(play.game.Pointer.HoverLayer, play.active().Front);
        ASSERT_EQ(play.window->shape, TPointerShape::GrabHand);
        const int released = play.window->balloonsReleased;
        c.free(play, on);
        EXPECT_EQ(play.active().LayerCount(), 0) << c.what;
        EXPECT_EQ(play.game.Pointer.HoverLayer, nullptr) << c.what;
        EXPECT_EQ(play.window->shape, TPointerShape::Arrow) << c.what;
        EXPECT_FALSE(play.window->timerRunning) << c.what;
        EXPECT_GT(play.window->balloonsReleased, released) << c.what;
    }
}

TEST(GamePointer, RestingOnThePaletteNamesItOnceAtTheThirdTick) {
    FixtureGame play;
    play.hover({FixtureGame::kPaletteItem.X + 10, FixtureGame::kPaletteItem.Y + 15});
    EXPECT_EQ(play.window->shape, TPointerShape::GrabHand);
    for (int tick = 0; tick < 20; ++tick) {
        play.tracker().Tick();
    }
    EXPECT_EQ(play.window->named, std::vector<std::int32_t>{FixtureGame::kPartKind});
    // A placed part is never named.
    FixtureGame placed;
    placed.dragCopyTo(kOnStage);
    placed.tracker().Release({}, false);
    placed.hover({kOnStage.X + 10, kOnStage.Y + 15});
    for (int tick = 0; tick < 20; ++tick) {
        placed.tracker().Tick();
    }
    EXPECT_TRUE(placed.window->named.empty());
}

} // namespace
