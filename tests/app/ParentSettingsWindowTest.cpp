// SPDX-License-Identifier: GPL-3.0-or-later
// The parents' settings window on the offscreen platform, over a private settings file.
#include "app/ParentSettingsWindow.h"
#include "dialogs/ParentSettingsKeys.h"
#include "platform/MessageBox.h"
#include "tests/dialogs/SettingsFixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>
#include <functional>

namespace {

// The tests build the settings window directly over a private file and never run it modally: they
// click its boxes and buttons, then read the file back, or open a second window to see what it
// loads. Clicks take effect before they return, so no event loop is needed.
class ParentSettingsWindowTest : public SettingsFixture {
protected:
    static void Click(TParentSettingsWindow& window, QDialogButtonBox::StandardButton which) {
        window.Buttons()->button(which)->click();
    }
};

// Ties a settings key to the window's accessor for its box, so that one loop can try every flag.
// The accessor takes a const window, which lets it serve the reopened windows too.
struct Control {
    const char* key;
    std::function<QCheckBox*(const TParentSettingsWindow&)> box;
    // The value written once the box was clicked on a missing file.
    int clicked;
};

// A click flips the default, so the last column also tells the default: 0 means the box starts
// checked, 1 that it starts clear.
const Control kControls[] = {
    {"stnPlaySounds", &TParentSettingsWindow::PlaySounds, 0},
    {"stnShowHints", &TParentSettingsWindow::ShowHints, 0},
    {"stnFullScreen", &TParentSettingsWindow::FullScreen, 1},
    {kClickToCarryValue, &TParentSettingsWindow::ClickToCarry, 1},
    {kSayNameAtPickUpValue, &TParentSettingsWindow::SayNameAtPickUp, 1},
    {kAskBeforeLostValue, &TParentSettingsWindow::AskBeforeLost, 1},
    {kKeepLastPictureValue, &TParentSettingsWindow::KeepLastPicture, 1},
    {kHidePrintButtonValue, &TParentSettingsWindow::HidePrintButton, 1},
    {kHideCloseButtonValue, &TParentSettingsWindow::HideCloseButton, 1},
};

TEST_F(ParentSettingsWindowTest, EveryControlWritesItsKeyAtOkAndAtApply) {
    for (const Control& control : kControls) {
        SCOPED_TRACE(control.key);
        for (const auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Apply}) {
            // Every round starts without a file, so the box is at its default and the click has a
            // known result.
            RemoveSettingsFile();
            TParentSettingsWindow window;
            control.box(window)->click();
            EXPECT_FALSE(ReadSettingsFile()) << "nothing is written before OK or Apply";
            Click(window, button);
            // A missing key reads as -1, so it cannot pass for a written 0.
            EXPECT_EQ(ReadKey().value(control.key).toInteger(-1), control.clicked);
            // The window shows what it wrote when it opens again.
            const TParentSettingsWindow again;
            EXPECT_EQ(control.box(again)->isChecked(), control.clicked != 0);
        }
    }
    RemoveSettingsFile();
    TParentSettingsWindow window;
    // With no file the steps start at 9. The upper bound of 99 is then stored and read back to
    // show that it is accepted itself.
    EXPECT_EQ(window.UndoSteps()->value(), 9);
    EXPECT_EQ(window.UndoSteps()->maximum(), 99);
    window.UndoSteps()->setValue(99);
    Click(window, QDialogButtonBox::Ok);
    EXPECT_EQ(ReadKey().value(kUndoStepsValue).toInteger(), 99);
    EXPECT_EQ(TParentSettingsWindow().UndoSteps()->value(), 99);
}

TEST_F(ParentSettingsWindowTest, CancelWritesNothingAndAnUntouchedFlagKeepsItsStoredByte) {
    // Every control is changed before Cancel, so a single one that wrote early would create the
    // file.
    TParentSettingsWindow fresh;
    for (const Control& control : kControls) {
        control.box(fresh)->click();
    }
    fresh.UndoSteps()->setValue(40);
    Click(fresh, QDialogButtonBox::Cancel);
    EXPECT_FALSE(ReadSettingsFile());

    // A flag stored as 2 shows as checked, but must stay 2 when the box is not touched; writing
    // the box's state would make it 1. The folder has no control here and must survive as well.
    const std::string stored = "{\"Software\\\\Melvoria\": {\"stnPlaySounds\": 2, \"stnShowHints\": 1, "
                               "\"stnDirectory\": \"" +
                               ExistingFolder() + "\", \"stnUndoSteps\": 20}}";
    WriteSettingsFile(stored);
    TParentSettingsWindow window;
    EXPECT_TRUE(window.PlaySounds()->isChecked());
    EXPECT_EQ(window.UndoSteps()->value(), 20);
    window.ShowHints()->click();
    Click(window, QDialogButtonBox::Cancel);
    // The whole text is compared, so Cancel may not even reformat the file.
    EXPECT_EQ(ReadSettingsFile(), stored);

    TParentSettingsWindow confirmed;
    confirmed.ShowHints()->click();
    Click(confirmed, QDialogButtonBox::Ok);
    const QJsonObject key = ReadKey();
    EXPECT_EQ(key.value("stnPlaySounds").toInteger(), 2);
    EXPECT_EQ(key.value("stnShowHints").toInteger(), 0);
    EXPECT_EQ(key.value("stnDirectory").toString().toStdString(), ExistingFolder());
    EXPECT_EQ(key.value(kUndoStepsValue).toInteger(), 20);
}

TEST_F(ParentSettingsWindowTest, ADamagedFileShowsTheDefaultsAndIsReplacedOnlyAtOk) {
    // The JSON breaks off before its closing braces. Its one readable setting must not be picked
    // up, so AskBeforeLost shows its default, off.
    const std::string damaged = "{\"Software\\\\Melvoria\": {\"stnAskBeforeLost\": 1,";
    WriteSettingsFile(damaged);
    TParentSettingsWindow window;
    for (const Control& control : kControls) {
        const bool onByDefault = control.clicked == 0;
        EXPECT_EQ(control.box(window)->isChecked(), onByDefault) << control.key;
    }
    EXPECT_EQ(window.UndoSteps()->value(), 9);
    window.AskBeforeLost()->click();
    EXPECT_EQ(ReadSettingsFile(), damaged);
    Click(window, QDialogButtonBox::Cancel);
    EXPECT_EQ(ReadSettingsFile(), damaged);

    TParentSettingsWindow confirmed;
    confirmed.AskBeforeLost()->click();
    Click(confirmed, QDialogButtonBox::Ok);
    EXPECT_EQ(ReadKey().value(kAskBeforeLostValue).toInteger(), 1);
    // The damaged file held no value to preserve, so an untouched box is written with its default,
    // here 1.
    EXPECT_EQ(ReadKey().value("stnPlaySounds").toInteger(), 1);
}

// The store leaves alone what it cannot read whole (here a folder where the file belongs) and
// writes nothing then: the parent who pressed Apply or OK hears of it, and OK leaves the window
// open for Cancel.
TEST_F(ParentSettingsWindowTest, ASettingsFileThatCannotBeWrittenIsReportedAndOkKeepsTheWindow) {
    platform::CapturedMessages messages;
    {
        // First the working case: with a writable file OK accepts the window and reports nothing,
        // so the failures below come from the folder alone.
        TParentSettingsWindow written;
        written.AskBeforeLost()->click();
        Click(written, QDialogButtonBox::Ok);
        EXPECT_EQ(written.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.messages.empty());
    }
    // The file has to go first, because a folder cannot be made where a file of that name stands.
    RemoveSettingsFile();
    std::filesystem::create_directories(SettingsFile());
    TParentSettingsWindow window;
    window.HidePrintButton()->click();
    // Apply comes first on the same window, and OK must then fail in the same way. Clearing the
    // messages each round makes each button report for itself.
    for (const auto button : {QDialogButtonBox::Apply, QDialogButtonBox::Ok}) {
        messages.messages.clear();
        Click(window, button);
        ASSERT_EQ(messages.messages.size(), 1U) << button;
        EXPECT_EQ(messages.messages.front().text, "The settings could not be saved in " + SettingsFile() + ".");
        EXPECT_NE(window.result(), QDialog::Accepted) << button;
    }
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
}

} // namespace
