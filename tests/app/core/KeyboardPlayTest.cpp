// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixtureGame.h"

#include "app/core/KeyboardPlay.h"
#include "layers/SceneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture game with two fruit buttons (added out of order), the title strip and keyboard
// play over it. Its stage is 602 x 673, so a copy put on by the keys lands centred on (301, 336).
class KeyPlay {
public:
    static constexpr TPoint kStageMiddle{301, 336};

    KeyPlay() {
        TListOfLayers& buttons = *play.game.Scene.ButtonLayers;
        // Kind 2 at x 90 goes in before kind 1 at x 50, so a focus order that merely followed the
        // list would begin 2, 1. The tests expect 1, 2, from left to right.
        buttons.AddButton(90, 600, "NEW", "NEW", "NEW", 2, dmColorKey, lfButton);
        buttons.AddButton(50, 600, "NEW", "NEW", "NEW", 1, dmColorKey, lfButton);
        // The strip sits in the same list as the buttons but must not take the focus: the order
        // the first test expects has no entry for it.
        buttons.AddHitArea(600, 0, 200, 20, kTitleStripKind);
    }

    // One shift state holds for the whole list, so mixed sequences need separate calls. What
    // KeyDown returns is dropped here; tests that care whether a key was taken call the keyboard
    // directly.
    void keys(std::initializer_list<TPlayKey> keys, bool shift = false) {
        for (TPlayKey key : keys) {
            keyboard.KeyDown(key, shift);
        }
    }
    // The kinds and groups of the focus order, as names a failure can show.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const TFocusItem& item : FocusOrder(play.game)) {
            // The kind is asked through PartKindOf rather than read from the layer, so a part on
            // the stage reports the kind of its palette item, 50, and can be compared with it.
            names.push_back(std::to_string(static_cast<int>(item.Group)) + ":" +
                            std::to_string(PartKindOf(play.game, *item.Layer)));
        }
        return names;
    }
    // Empty when nothing has the focus. A hidden focus still has a current item, so a kind here
    // does not mean that a ring is visible; Visible() tells that.
    std::optional<std::int32_t> focusedKind() const {
        const auto item = keyboard.Focus().Current();
        return item ? std::optional(PartKindOf(play.game, *item->Layer)) : std::nullopt;
    }
    TListOfLayers& active() { return play.active(); }
    // Tab from the start of the order to the palette item: two fruits, then the item.
    void tabToPalette() { keys({TPlayKey::Tab, TPlayKey::Tab, TPlayKey::Tab}); }

    FixtureGame play;
    // Declaration order matters: the carrier is built on the game and its window, and the keyboard
    // on the carrier, so each must come after what it refers to.
    TPartCarrier carrier{play.game, play.window->pointer, *play.window};
    TKeyboardPlay keyboard{play.game, carrier, *play.window};
};

TEST(KeyboardPlay, TabWalksFruitsPaletteStageFrontToBackAndToolbarRoundTheEnd) {
    KeyPlay k;
    k.tabToPalette();
    // The first Enter picks a copy up and the second puts it down, which leaves the focus on the
    // new stage part. Shift+Tab then steps back to the palette item for the second copy.
    k.keys({TPlayKey::Enter, TPlayKey::Enter});
    k.keys({TPlayKey::Tab}, true);
    k.keys({TPlayKey::Enter, TPlayKey::Enter});
    ASSERT_EQ(k.active().LayerCount(), 2);
    EXPECT_EQ(k.active().Front->Left, k.active().Back->Left) << "the second copy went where the first was put";
    EXPECT_EQ(k.order(), (std::vector<std::string>{"0:1", "0:2", "1:50", "2:50", "2:50", "3:12"}));

    KeyPlay fresh;
    EXPECT_FALSE(fresh.keyboard.Focus().Visible());
    EXPECT_EQ(fresh.keyboard.RingRect(), std::nullopt);
    // With an empty stage the order has four items, so the fifth Tab comes round to kind 1 again.
    const std::int32_t walk[] = {1, 2, 50, cmNew, 1};
    for (std::int32_t kind : walk) {
        fresh.keys({TPlayKey::Tab});
        EXPECT_EQ(fresh.focusedKind(), kind);
    }
    fresh.keys({TPlayKey::Tab}, true);
    EXPECT_EQ(fresh.focusedKind(), cmNew) << "Shift+Tab goes back round the start";
    EXPECT_TRUE(fresh.keyboard.Focus().Visible());
    // Taking the due naming clears it: the Tabs above leave one naming to take, and asking again
    // without a further focus move gives false.
    EXPECT_TRUE(fresh.keyboard.TakeNamingDue());
    EXPECT_FALSE(fresh.keyboard.TakeNamingDue());

    KeyPlay arrows;
    arrows.keys({TPlayKey::Right});
    EXPECT_EQ(arrows.focusedKind(), 1) << "the first arrow shows the first item";
    // Two fruits make each arrow wrap or step to the other one: from 1, Right gives 2, Down wraps
    // to 1, Left wraps back to 2 and Up returns to 1. The palette item next in Tab order is not
    // reached.
    const std::pair<TPlayKey, std::int32_t> steps[] = {
        {TPlayKey::Right, 2}, {TPlayKey::Down, 1}, {TPlayKey::Left, 2}, {TPlayKey::Up, 1}};
    for (const auto& [key, kind] : steps) {
        arrows.keys({key});
        EXPECT_EQ(arrows.focusedKind(), kind) << "the arrows stay within the fruits";
    }
    arrows.keyboard.PointerPressed();
    EXPECT_FALSE(arrows.keyboard.Focus().Visible());
    arrows.keys({TPlayKey::Down});
    EXPECT_EQ(arrows.focusedKind(), 1) << "after a press, the first arrow shows the focus where it was";
}

TEST(KeyboardPlay, EnterArrowsEnterPutsTheCopyOnAsOneUndoStep) {
    KeyPlay k;
    k.tabToPalette();
    // Step sizes are asked of the carrier, so the expected places below hold whatever distance a
    // plain or a shifted arrow covers.
    const std::int32_t step = k.carrier.Step(false);
    const std::int32_t large = k.carrier.Step(true);
    k.keys({TPlayKey::Enter});
    ASSERT_NE(k.carrier.Held(), nullptr);
    TLayer& copy = *k.carrier.Held();
    // The centre is compared, with halves rounded down. A copy 20 wide and 30 high, for example,
    // has its corner at (291, 321).
    EXPECT_EQ((TPoint{copy.Left + copy.Width / 2, copy.Top + copy.Height / 2}), KeyPlay::kStageMiddle);
    EXPECT_EQ(k.keyboard.RingRect(), (TRect{copy.Left, copy.Top, copy.Left + copy.Width, copy.Top + copy.Height}));
    // Saved by value, because copy refers to the held layer itself and its Left and Top change
    // with the arrows.
    const TPoint picked{copy.Left, copy.Top};
    k.keys({TPlayKey::Right, TPlayKey::Right, TPlayKey::Down});
    k.keys({TPlayKey::Up}, true);
    EXPECT_EQ((TPoint{copy.Left, copy.Top}), (TPoint{picked.X + 2 * step, picked.Y + step - large}));
    EXPECT_FALSE(k.active().CanUndo()) << "nothing is a step before the part is put down";
    k.keys({TPlayKey::Space});
    EXPECT_EQ(k.carrier.Held(), nullptr);
    ASSERT_EQ(k.active().LayerCount(), 1);
    EXPECT_EQ(k.active().Front->Left, picked.X + 2 * step);
    EXPECT_EQ(k.focusedKind(), FixtureGame::kPartKind);
    // Ctrl+Z goes in through the pointer's key handler, where shortcuts are run, not through the
    // keyboard play.
    k.play.window->pointer.KeyDown('Z', kmCtrl);
    EXPECT_EQ(k.active().LayerCount(), 0) << "one Ctrl+Z takes the whole pick-and-put back";
    EXPECT_FALSE(k.active().CanUndo());
}

// Esc, a drop off the stage and Delete each end a carry; a copy that goes hands the focus
// back to its palette item, and only a part that stays is an undo step.
TEST(KeyboardPlay, EscDropOffStageAndDeleteEndACarry) {
    const struct {
        const char* what;
        // Each case starts with a copy just picked up at the middle of the stage and must finish
        // the carry by itself. The stays flag then decides the part count, the undo step and the
        // group that has the focus.
        void (*end)(KeyPlay&);
        bool stays;
    } cases[] = {
        {"Esc",
         [](KeyPlay& k) {
             k.keys({TPlayKey::Left, TPlayKey::Escape});
         },
         false},
        {"off the stage",
         [](KeyPlay& k) {
             // Ten large steps to the right take the copy beyond the stage before Enter drops it.
             // Shift applies to that Enter too, which still puts the part down.
             k.keys({TPlayKey::Right, TPlayKey::Right, TPlayKey::Right, TPlayKey::Right, TPlayKey::Right,
                     TPlayKey::Right, TPlayKey::Right, TPlayKey::Right, TPlayKey::Right, TPlayKey::Right,
                     TPlayKey::Enter},
                    true);
         },
         false},
        {"Delete", [](KeyPlay& k) { k.keys({TPlayKey::Delete}); }, false},
        {"Enter", [](KeyPlay& k) { k.keys({TPlayKey::Enter}); }, true},
    };
    for (const auto& c : cases) {
        KeyPlay k;
        k.tabToPalette();
        k.keys({TPlayKey::Enter});
        c.end(k);
        EXPECT_EQ(k.carrier.Held(), nullptr) << c.what;
        EXPECT_EQ(k.active().LayerCount(), c.stays ? 1 : 0) << c.what;
        EXPECT_EQ(k.active().CanUndo(), c.stays) << c.what;
        EXPECT_EQ(k.keyboard.Focus().Current()->Group, c.stays ? TFocusGroup::Stage : TFocusGroup::Palette) << c.what;
        EXPECT_EQ(k.play.game.Pointer.PressedLayer, nullptr) << c.what;
    }
}

TEST(KeyboardPlay, AStagePartIsPickedUpToTheFrontPutBackByEscAndDeletedAsOneStep) {
    KeyPlay k;
    k.tabToPalette();
    k.keys({TPlayKey::Enter, TPlayKey::Enter});
    TLayer* first = k.active().Front;
    k.keys({TPlayKey::Tab}, true);
    // The second copy starts where the first was put; two steps down set them apart before it is
    // put down.
    k.keys({TPlayKey::Enter, TPlayKey::Down, TPlayKey::Down, TPlayKey::Enter});
    TLayer* second = k.active().Front;
    ASSERT_NE(first, second);
    const TPoint firstPlace{first->Left, first->Top};

    // The second part is in front; Tab goes on to the one behind it.
    k.keys({TPlayKey::Tab});
    // Stage parts are walked from front to back. The focus was on the second part, the one just
    // put down, so one Tab reaches the first.
    ASSERT_EQ(k.keyboard.Focus().Current()->Layer, first);
    const std::int32_t steps = k.active().UndoCount;
    k.keys({TPlayKey::Enter});
    EXPECT_EQ(k.active().Front, first) << "picked up, the part comes to the front";
    k.keys({TPlayKey::Left, TPlayKey::Left, TPlayKey::Escape});
    EXPECT_EQ((TPoint{first->Left, first->Top}), firstPlace) << "Esc puts it back where it was";
    // Esc restores the place but not the depth: the part stays in front, where the pick-up brought
    // it.
    EXPECT_EQ(k.active().Front, first);

    k.keys({TPlayKey::Delete});
    EXPECT_EQ(k.active().LayerCount(), 1);
    EXPECT_EQ(k.keyboard.Focus().Current()->Layer, second) << "the focus goes to the part that took its place";
    // Two steps, not one: the pick-up ended by Esc still changed the depth of the part, and the
    // Delete is the other. The single undo below therefore takes back just the Delete.
    EXPECT_EQ(k.active().UndoCount, steps + 2);
    RunCommand(k.play.game, *k.play.window, cmUndo, nullptr);
    EXPECT_EQ(k.active().LayerCount(), 2) << "one undo brings the deleted part back";
}

TEST(KeyboardPlay, EnterAndSpaceOnlyActOnAShownFocusAndPressButtons) {
    KeyPlay k;
    // False means the key was not taken. No focus is shown yet, so Enter has nothing to act on.
    EXPECT_FALSE(k.keyboard.KeyDown(TPlayKey::Enter, false));
    EXPECT_FALSE(k.keyboard.KeyDown(TPlayKey::Escape, false)) << "Esc without a carry is the shortcuts'";
    k.tabToPalette();
    k.keys({TPlayKey::Enter, TPlayKey::Enter});
    k.keyboard.PointerPressed();
    EXPECT_FALSE(k.keyboard.KeyDown(TPlayKey::Delete, false));
    EXPECT_EQ(k.active().LayerCount(), 1) << "a hidden focus deletes nothing";

    // Tab moves on from a hidden focus, here from the stage part to the toolbar, while a first
    // arrow merely shows the focus where it was.
    k.keys({TPlayKey::Tab});
    ASSERT_EQ(k.focusedKind(), cmNew);
    k.keys({TPlayKey::Space});
    EXPECT_EQ(k.active().LayerCount(), 0) << "Space on New ran it";
}

TEST(KeyboardPlay, AShortcutDuringACarryPutsThePartDownFirst) {
    KeyPlay k;
    k.tabToPalette();
    k.keys({TPlayKey::Enter, TPlayKey::Left});
    // The shortcut reaches the pointer's handler and not the keyboard play, so the carry has to
    // end through the pointer state they share. The recorded run proves the part was down before
    // the save began.
    k.play.window->pointer.KeyDown('S', kmCtrl);
    ASSERT_EQ(k.play.window->ran.size(), 1u);
    EXPECT_TRUE(k.play.window->ran[0].PointerFree);
    EXPECT_EQ(k.play.window->ran[0].Parts, 1);
    EXPECT_FALSE(k.carrier.Carrying());
    k.keys({TPlayKey::Left});
    EXPECT_EQ(k.active().LayerCount(), 1) << "after the carry ended, arrows only move the focus";
}

// The place of the last part put down is kept as a place on the picture: after the game is
// built at another scale (full screen and back), the next copy goes to the same spot on the
// fruit, not to the old scale's screen pixels, which may lie outside the window.
TEST(KeyboardPlay, TheNextCopyGoesWhereTheLastPartWentAfterTheScaleChanged) {
    KeyPlay k;
    k.tabToPalette();
    k.keys({TPlayKey::Enter});
    k.keys({TPlayKey::Right, TPlayKey::Down, TPlayKey::Down}, true);
    k.keys({TPlayKey::Enter});
    const TLayer& first = *k.active().Front;
    // Read before the loop overwrites the scale, since the place on the screen can be turned into
    // a place on the picture only with the scale it was put down at.
    const double oldScale = k.play.game.Pictures.ImageStore.ScaleFactor;
    const TPoint design{ScreenToDesign(first.Left + first.Width / 2, oldScale),
                        ScreenToDesign(first.Top + first.Height / 2, oldScale)};
    for (const double scale : {0.5, 1.5}) {
        k.play.game.Pictures.ImageStore.ScaleFactor = scale;
        // Putting the part down moved the focus to the stage, so it is set back on the palette
        // item; otherwise Enter would pick up the placed part instead of a new copy.
        ASSERT_TRUE(k.keyboard.FocusLayer(k.play.game.Scene.PaletteLayers->Front));
        k.keys({TPlayKey::Enter});
        ASSERT_NE(k.carrier.Held(), nullptr);
        const TLayer& copy = *k.carrier.Held();
        EXPECT_EQ((TPoint{copy.Left + copy.Width / 2, copy.Top + copy.Height / 2}),
                  (TPoint{DesignToScreen(design.X, scale), DesignToScreen(design.Y, scale)}))
            << "scale " << scale;
        // Esc drops the copy without putting it on the stage, so the remembered place stays that
        // of the first part and the second scale is checked against the same point.
        k.keys({TPlayKey::Escape});
    }
}

TEST(KeyboardPlay, TheActionOfAPaletteItemPutsItsCopyOnAtOnce) {
    KeyPlay k;
    TLayer* item = k.play.game.Scene.PaletteLayers->Front;
    // Activate picks up and puts down in one call, without a carry left open. Nothing was put down
    // before, so the copy goes to the middle of the stage.
    k.keyboard.Activate(*item);
    ASSERT_EQ(k.active().LayerCount(), 1);
    EXPECT_FALSE(k.carrier.Carrying());
    EXPECT_TRUE(k.active().CanUndo());
    EXPECT_EQ(k.active().Front->Left + k.active().Front->Width / 2, KeyPlay::kStageMiddle.X);
}

// With the setting on, a click picks up and the next click puts down; a drag still drags.
// With it off, a click without a drag leaves the copy over the palette, which takes it away.
TEST(ClickToCarry, AClickPicksUpMovesCarryAndTheNextClickPutsDown) {
    const TPoint onItem{FixtureGame::kPaletteItem.X + 10, FixtureGame::kPaletteItem.Y + 15};
    const TPoint onStage{200, 200};
    for (const bool on : {true, false}) {
        KeyPlay k;
        k.play.game.Settings.ClickToCarry = on ? 1 : 0;
        k.carrier.Press(onItem);
        // Released where it was pressed, this is a click. With the setting on, the copy stays in
        // hand; with it off, the release drops it over the palette and it is gone, so the later
        // press finds an empty stage.
        k.carrier.Release(onItem, false);
        EXPECT_EQ(k.carrier.Carrying(), on);
        k.carrier.Move(onStage, false);
        k.carrier.Press(onStage);
        k.carrier.Release(onStage, false);
        EXPECT_FALSE(k.carrier.Carrying());
        if (!on) {
            EXPECT_EQ(k.active().LayerCount(), 0) << "a plain click takes nothing along";
            EXPECT_FALSE(k.active().CanUndo());
            continue;
        }
        ASSERT_EQ(k.active().LayerCount(), 1);
        // The copy keeps the point it was grabbed by, 10 and 15 inside its corner, so a click at
        // (200, 200) puts that corner at (190, 185).
        EXPECT_EQ(k.active().Front->Left, onStage.X - 10);
        EXPECT_EQ(k.active().Front->Top, onStage.Y - 15);
        RunCommand(k.play.game, *k.play.window, cmUndo, nullptr);
        EXPECT_EQ(k.active().LayerCount(), 0) << "the click-and-click was one undo step";
    }

    KeyPlay drag;
    drag.play.game.Settings.ClickToCarry = 1;
    drag.carrier.Press(onItem);
    // The button is held during this move, which makes it a drag, so the release puts the part
    // down although the setting is on.
    drag.carrier.Move(onStage, true);
    drag.carrier.Release(onStage, false);
    EXPECT_FALSE(drag.carrier.Carrying());
    EXPECT_EQ(drag.active().LayerCount(), 1) << "a drag is put down at its release";

    KeyPlay back;
    back.play.game.Settings.ClickToCarry = 1;
    back.carrier.Press(onItem);
    back.carrier.Release(onItem, false);
    back.carrier.Move(onStage, false);
    // Esc is taken here although no focus is shown, because a carry begun by the pointer is open.
    // Without a carry the same key is refused.
    EXPECT_TRUE(back.keyboard.KeyDown(TPlayKey::Escape, false));
    EXPECT_FALSE(back.carrier.Carrying());
    EXPECT_EQ(back.active().LayerCount(), 0) << "Esc puts the copy back over the palette";
    EXPECT_FALSE(back.keyboard.Focus().Visible()) << "a pointer's carry shows no focus ring";
}

TEST(KeyboardPlay, NamesAreTheHintsWithoutTheirShortcuts) {
    KeyPlay k;
    TLayer about{};
    about.Kind = cmAbout;
    TLayer undo{};
    undo.Kind = cmUndo;
    TLayer copy{};
    // With a kind of 0, the copy can be named just by the picture it shares with the palette item.
    copy.ImageIndex = k.play.game.Scene.PaletteLayers->Front->ImageIndex;
    copy.Kind = 0;
    EXPECT_EQ(FocusName(k.play.game, about), "About");
    EXPECT_EQ(FocusName(k.play.game, undo), "Undo");
    EXPECT_EQ(FocusName(k.play.game, copy), "Nose");
}

} // namespace
