// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/core/Commands.h"

#include <vector>

namespace {

using Commands = GameFixture;

TEST_F(Commands, EachFruitKeepsItsOwnPartsAndHistory) {
    const TLayer& item = *scene().PaletteLayers->Front;
    dragFromPalette(item, QPoint(250, 250));
    TLayer* onApple = active().Front;
    ASSERT_NE(onApple, nullptr);

    TLayer* pumpkin = findKind(*scene().ButtonLayers, 4);
    click(*pointOn(*pumpkin));
    EXPECT_EQ(game->Pictures.CurrentFruit, 4);
    EXPECT_EQ(scene().ActiveScene, &scene().Scene(4));
    EXPECT_EQ(active().Front, nullptr);
    const TRGBPicter& fruit = game->Pictures.ImageStore.Items(game->Pictures.FruitImage);
    EXPECT_EQ(fruit.Name, "abc4");
    EXPECT_EQ(fruit.Width, 506);
    const TLayer* fruitLayer = nullptr;
    for (TLayer* layer = scene().StageLayers->Front; layer != nullptr; layer = layer->Next) {
        if (layer->ImageIndex == game->Pictures.FruitImage) {
            fruitLayer = layer;
        }
    }
    ASSERT_NE(fruitLayer, nullptr);
    EXPECT_EQ(fruitLayer->Left, 86);
    EXPECT_EQ(fruitLayer->Top, 158);
    EXPECT_EQ(fruitLayer->Width, 506);
    EXPECT_TRUE(scene().UndoButton->Flags & lfDisabled) << "the pumpkin has no history yet";

    // Ctrl+Z on the pumpkin undoes the pumpkin's change only.
    dragFromPalette(item, QPoint(300, 320));
    dragFromPalette(item, QPoint(320, 340));
    EXPECT_EQ(active().LayerCount(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(active().LayerCount(), 1);
    EXPECT_EQ(scene().Scene(3).LayerCount(), 1);

    TLayer* apple = findKind(*scene().ButtonLayers, 3);
    click(*pointOn(*apple));
    EXPECT_EQ(scene().ActiveScene, &scene().Scene(3));
    EXPECT_EQ(active().Front, onApple);
    EXPECT_FALSE(scene().UndoButton->Flags & lfDisabled);
    EXPECT_TRUE(scene().RedoButton->Flags & lfDisabled);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(active().Front, nullptr);
    EXPECT_EQ(scene().Scene(4).LayerCount(), 1);
}

TEST_F(Commands, TheFruitOnStageOnlyFlashesItsButton) {
    TLayer* apple = findKind(*scene().ButtonLayers, 3);
    const TRGBPicter& background = *game->Pictures.BackgroundPicter;
    const std::size_t bytes = static_cast<std::size_t>(background.Width) * background.Height * 3;
    // A mark the composition would paint over.
    background.Bits[0] ^= 0x5A;
    const std::vector<std::uint8_t> before(background.Bits, background.Bits + bytes);
    const int compositions = form->CompositionCount();
    RunCommand(*form, 3, apple);
    EXPECT_GT(form->CompositionCount(), compositions) << "the hover look is shown at once";
    EXPECT_EQ(std::vector<std::uint8_t>(background.Bits, background.Bits + bytes), before);
    EXPECT_EQ(scene().ActiveScene, &scene().Scene(3));
    EXPECT_EQ(apple->State, lsNormal);
}

TEST_F(Commands, UndoAndRedoButtonsSwapTheirPicturesWithAvailability) {
    TLayer& undo = *scene().UndoButton;
    TLayer& redo = *scene().RedoButton;
    const int undoUnavailable = undo.NormalImage;
    const int redoUnavailable = redo.NormalImage;
    EXPECT_TRUE(undo.Flags & lfDisabled);
    EXPECT_TRUE(redo.Flags & lfDisabled);

    dragFromPalette(*scene().PaletteLayers->Front, QPoint(250, 250));
    EXPECT_FALSE(undo.Flags & lfDisabled);
    EXPECT_EQ(undo.NormalImage, 8);
    EXPECT_EQ(undo.ImageIndex, 8);
    EXPECT_EQ(game->Pictures.UndoAltImage, undoUnavailable);
    EXPECT_TRUE(redo.Flags & lfDisabled);

    // The button is pressed with the pointer: a real click on the enabled Undo button.
    click(*pointOn(undo));
    EXPECT_EQ(active().Front, nullptr);
    EXPECT_TRUE(undo.Flags & lfDisabled);
    EXPECT_EQ(undo.NormalImage, undoUnavailable);
    EXPECT_EQ(game->Pictures.UndoAltImage, 8);
    EXPECT_FALSE(redo.Flags & lfDisabled);
    EXPECT_EQ(redo.NormalImage, 9);
    EXPECT_EQ(game->Pictures.RedoAltImage, redoUnavailable);
    // After the click the button shows its hover look; a change of availability then puts
    // back the normal picture whatever the state.
    EXPECT_EQ(undo.State, lsHover);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(undo.Flags & lfDisabled);
    EXPECT_EQ(undo.ImageIndex, 8);
    EXPECT_EQ(undo.State, lsHover);
    key(Qt::Key_Z, Qt::ControlModifier);
    // A disabled button is never found: the click goes to whatever lies behind it.
    EXPECT_NE(form->Pointer().FindLayerAt(undo.Left + undo.Width / 2, undo.Top + undo.Height / 2), &undo);
}

TEST_F(Commands, ShortcutsNeedCtrlAloneAndAStepToTake) {
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(250, 250));
    ASSERT_EQ(active().LayerCount(), 1);
    const Qt::KeyboardModifiers wrong[] = {Qt::NoModifier, Qt::ControlModifier | Qt::ShiftModifier,
                                           Qt::ControlModifier | Qt::AltModifier, Qt::AltModifier};
    for (const auto modifiers : wrong) {
        key(Qt::Key_Z, modifiers);
        key(Qt::Key_N, modifiers);
        EXPECT_EQ(active().LayerCount(), 1);
    }
    key(Qt::Key_Y, Qt::ControlModifier); // nothing to redo
    EXPECT_EQ(active().LayerCount(), 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(active().LayerCount(), 0);
    key(Qt::Key_Z, Qt::ControlModifier); // nothing left to undo
    EXPECT_EQ(active().LayerCount(), 0);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(active().LayerCount(), 1);
}

TEST_F(Commands, NewEmptiesOnlyTheFruitOnStage) {
    const TLayer& item = *scene().PaletteLayers->Front;
    dragFromPalette(item, QPoint(250, 250));
    click(*pointOn(*findKind(*scene().ButtonLayers, 5)));
    dragFromPalette(item, QPoint(250, 250));
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(active().Front, nullptr);
    EXPECT_FALSE(active().CanUndo());
    EXPECT_TRUE(scene().UndoButton->Flags & lfDisabled);
    EXPECT_EQ(scene().Scene(3).LayerCount(), 1);
    EXPECT_TRUE(scene().Scene(3).CanUndo());
}

TEST_F(Commands, UnknownCommandsAndTheTitleStripDoNothing) {
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(250, 250));
    for (const int command : {0, 13, 16, 23, 25, 99}) {
        RunCommand(*form, command, findKind(*scene().ButtonLayers, kTitleStripKind));
    }
    EXPECT_EQ(game->Pictures.CurrentFruit, 3);
    EXPECT_EQ(active().LayerCount(), 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Commands, CloseEndsTheWindowWithoutAQuestion) {
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(250, 250));
    RunCommand(*form, cmClose, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.messages.empty());
}

TEST(FolderOfFile, KeepsEverythingUpToTheLastSeparator) {
    struct Case {
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Pictures\\fruits.mvs", "C:\\Pictures\\"},
        {"C:fruits.mvs", "C:"},
        {"fruits.mvs", ""},
        {"/home/child/pictures/fruits.mvs", "/home/child/pictures/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOfFile(c.name), c.folder) << c.name;
    }
}

} // namespace
