// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/core/CommandIds.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>

#include <string>
#include <vector>

namespace {

// The alpha byte is zero here, so a pixel has to be masked with RGB_MASK before it is compared.
constexpr QRgb kRingBright = 0xFFD600;
// The fruit buttons come first in the focus order, so from no focus one Tab reaches the lemon and
// kFruitButtons + 1 = 11 Tabs reach the eye, the first palette item.
constexpr int kFruitButtons = 10;
// With the fruits this fixes the child indices on an empty stage: fruits 0 to 9, palette 10 to 45,
// toolbar 46 to 55.
constexpr int kPaletteItems = 36;

// Watches the keyboard's focus from two sides: in the pixels the window paints, and in the
// accessible children a screen reader is given.
class KeyboardWindow : public GameFixture {
protected:
    // The focus's names are shown but not said: a sound would load the sound library, which a
    // test of its own expects the process not to have loaded.
    void SetUp() override {
        // The base class creates the game, so it has to run before the setting can be changed.
        GameFixture::SetUp();
        game->Settings.PlaySounds = 0;
    }
    QAccessibleInterface* window() { return QAccessible::queryAccessibleInterface(form.get()); }
    std::vector<std::string> childNames() {
        std::vector<std::string> names;
        QAccessibleInterface* parent = window();
        for (int i = 0; i < parent->childCount(); ++i) {
            names.push_back(parent->child(i)->text(QAccessible::Name).toStdString());
        }
        return names;
    }
    // Whether the ring's bright band shows just left of a layer's middle.
    bool ringBeside(const TLayer& layer) {
        // Grabbing paints the window afresh, so the pixel shows the present focus without waiting
        // for a paint event.
        const QImage shown = form->grab().toImage();
        return (shown.pixel(layer.Left - 3, layer.Top + layer.Height / 2) & RGB_MASK) == kRingBright;
    }
    void tabs(int count) {
        for (int i = 0; i < count; ++i) {
            key(Qt::Key_Tab, Qt::NoModifier);
        }
    }
};

TEST_F(KeyboardWindow, TheRingShowsFromTheFirstTabUntilAPress) {
    TLayer& lemon = *findKind(*scene().ButtonLayers, 1);
    EXPECT_FALSE(ringBeside(lemon));
    tabs(1);
    EXPECT_TRUE(ringBeside(lemon));
    key(Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(ringBeside(lemon));
    EXPECT_TRUE(ringBeside(*findKind(*scene().ButtonLayers, 2))) << "the arrow went on to the cherry";
    press(QPoint(450, 150));
    release(QPoint(450, 150));
    EXPECT_FALSE(ringBeside(*findKind(*scene().ButtonLayers, 2))) << "a press hides the ring";
}

TEST_F(KeyboardWindow, KeysPutAnEyeOnAsOneUndoStep) {
    tabs(kFruitButtons + 1);
    key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(active().LayerCount(), 1);
    const TLayer& eye = *active().Front;
    // A copy of the starting place, because eye refers to the live layer and its position changes
    // with the arrow keys.
    const TPoint held{eye.Left, eye.Top};
    // With Shift an arrow moves the carried part by 32 pixels, without it by 4. The right and down
    // steps therefore end at (+32, +4).
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::NoModifier);
    key(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(pointer().PressedLayer, nullptr);
    ASSERT_EQ(active().LayerCount(), 1);
    EXPECT_EQ(active().Front->Left, held.X + 32);
    EXPECT_EQ(active().Front->Top, held.Y + 4);
    // One undo must take back the picking up, both moves and the putting down together, leaving
    // nothing more to undo.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(active().LayerCount(), 0);
    EXPECT_FALSE(active().CanUndo());
}

// Esc puts a carried part back first; only without a carry does it leave full screen.
TEST_F(KeyboardWindow, EscPutsTheCarryBackBeforeItLeavesFullScreen) {
    key(Qt::Key_F11, Qt::NoModifier);
    ASSERT_TRUE(form->FullScreen());
    tabs(kFruitButtons + 1);
    key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(active().LayerCount(), 1);
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(active().LayerCount(), 0);
    EXPECT_TRUE(form->FullScreen());
    // A carry that was called off leaves no undo step behind.
    EXPECT_FALSE(active().CanUndo());
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(form->FullScreen());
}

TEST_F(KeyboardWindow, AScreenReaderSeesTheItemsInTheKeyboardsOrder) {
    const std::vector<std::string> names = childNames();
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kFruitButtons + kPaletteItems + 10));
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Lemon", "Cherry", "Apple"}));
    EXPECT_EQ(names[kFruitButtons], "Eye");
    EXPECT_EQ(std::vector<std::string>(names.end() - 10, names.end()),
              (std::vector<std::string>{"New", "Open", "Save", "Print", "Undo", "Redo", "Options", "Help", "About",
                                        "Close"}));
    // The selected state follows the fruit on stage, which is the apple at the start. It passes to
    // the pear further down.
    QAccessibleInterface* apple = window()->child(2);
    EXPECT_TRUE(apple->state().selected);
    EXPECT_EQ(apple->role(), QAccessible::Button);
    QAccessibleInterface* newButton = window()->child(kFruitButtons + kPaletteItems);
    QAccessibleActionInterface* actions = newButton->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}));
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"Ctrl+N"});
    // Undo is the fifth toolbar button, so its index is 46 + 4 = 50.
    EXPECT_TRUE(window()->child(kFruitButtons + kPaletteItems + 4)->state().disabled) << "Undo, with nothing to undo";

    // The press action of the pear puts it on stage once the reader's call has returned.
    window()->child(kFruitButtons - 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(game->Pictures.CurrentFruit, 10);
    EXPECT_TRUE(window()->child(kFruitButtons - 1)->state().selected);
    EXPECT_FALSE(window()->child(2)->state().selected);

    // A palette item's action puts its copy on; the part is listed after the palette, in place.
    window()->child(kFruitButtons)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    ASSERT_EQ(active().LayerCount(), 1);
    // The new part takes index 46, where New was, and pushes the toolbar on by one. Undo is then
    // found at 46 + 1 + 4 = 51.
    QAccessibleInterface* part = window()->child(kFruitButtons + kPaletteItems);
    EXPECT_EQ(part->text(QAccessible::Name), "Eye");
    EXPECT_EQ(part->role(), QAccessible::Graphic);
    const TLayer& eye = *active().Front;
    // Accessible rectangles are in screen coordinates, while a layer's place is relative to the
    // window, hence the mapping.
    EXPECT_EQ(part->rect(), QRect(form->mapToGlobal(QPoint(eye.Left, eye.Top)), QSize(eye.Width, eye.Height)));
    EXPECT_FALSE(window()->child(kFruitButtons + kPaletteItems + 1 + 4)->state().disabled) << "Undo";
}

TEST_F(KeyboardWindow, TheKeyboardsFocusIsTheReadersFocus) {
    // Until the first Tab no child has the focus, so a reader is told of none.
    EXPECT_EQ(window()->focusChild(), nullptr);
    tabs(kFruitButtons + 1);
    ASSERT_NE(window()->focusChild(), nullptr);
    EXPECT_EQ(window()->focusChild()->text(QAccessible::Name), "Eye");
    EXPECT_EQ(window()->indexOfChild(window()->focusChild()), kFruitButtons);

    // A reader's focus request moves the keyboard's focus, ring and all.
    window()->child(2)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    // The request is carried out from the event loop, so the events must run before the focus is
    // looked at.
    QApplication::processEvents();
    EXPECT_EQ(window()->focusChild()->text(QAccessible::Name), "Apple");
    EXPECT_TRUE(form->Keyboard().Play().Focus().Visible());
}

} // namespace
