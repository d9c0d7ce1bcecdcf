// SPDX-License-Identifier: GPL-3.0-or-later
// The game started with the parents' settings in its settings file.
#include "GameFixture.h"

#include "app/core/CommandIds.h"
#include "app/core/Commands.h"

#include "app/LastPicture.h"
#include "app/PictureGuard.h"
#include "tests/files/FileTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Lets the event loop run for this long, timers included.
void waitFor(int milliseconds) {
    // processEvents returns as soon as nothing is pending, so the loop keeps asking until the
    // clock has run out. A single call could return before a timer was due.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Answers the modal windows that come up, one answer each, in order; records what came up.
class ModalAnswers {
public:
    using TAnswer = std::function<void(QWidget*)>;
    // A modal window runs its own event loop and blocks the test body, so the answers come from a
    // timer that keeps firing inside that loop. The object must therefore be made before the
    // action that opens the window, and must live until that action returns.
    explicit ModalAnswers(std::deque<TAnswer> answers) : answers_(std::move(answers)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The poll fires again while an answered window is still closing. Comparing with last_
            // keeps one window from using up two answers.
            if (modal == nullptr || modal == last_) {
                return;
            }
            // Noted before the answer runs, so a tick during the answer does not take the same
            // window for a new one.
            last_ = modal;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // A message box is recorded by its text, so a test can compare it with the
                // expected question; another window is recorded by its class name.
                Seen.push_back(box->text().toStdString());
            } else {
                Seen.push_back(modal->metaObject()->className());
            }
            // An unplanned window fails the test and is closed at once. Left open, its event loop
            // would never return to the test body.
            if (answers_.empty()) {
                ADD_FAILURE() << "an unexpected " << Seen.back();
                modal->close();
                return;
            }
            // The answer is copied out and removed before it runs: if it opens a further window,
            // ticks in that window's loop already find the next answer at the front.
            const TAnswer answer = answers_.front();
            answers_.pop_front();
            answer(modal);
        });
        poll_.start(5);
    }
    std::vector<std::string> Seen;

    // The cast and the button lookup are not checked, so the answers must be listed in the order
    // in which the windows come up, and the box must have this button.
    static TAnswer Button(QMessageBox::StandardButton which) {
        return [which](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(which)->click(); };
    }
    static TAnswer Reject() {
        return [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); };
    }
    static TAnswer SaveAs(const std::string& path) {
        return [path](QWidget* modal) {
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog, so this
            // answer depends on Qt drawing the dialog and not the platform.
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
            // QFileDialog::accept is protected while QDialog's is public, hence the cast. The call
            // is virtual and still runs the file dialog's own accept.
            static_cast<QDialog*>(dialog)->accept();
        };
    }

private:
    std::deque<TAnswer> answers_;
    QTimer poll_;
    // Only compared with the active window, never dereferenced, so it may outlive the window it
    // points to.
    QWidget* last_ = nullptr;
};

// Gives each test a state folder of its own beside the fixture's settings folder. A test writes
// settings with StartWith, which restarts the game over them, then creates a TLastPicture itself
// where it needs the kept picture.
class ParentSettingsGame : public GameFixture {
protected:
    void SetUp() override {
        savedStateHome_ = qgetenv("XDG_STATE_HOME");
        // Set before the base SetUp, so that whatever starts there already sees the private
        // folder.
        qputenv("XDG_STATE_HOME", stateHome.path().toUtf8());
        GameFixture::SetUp();
    }
    void TearDown() override { qputenv("XDG_STATE_HOME", savedStateHome_); }

    // Built from stateHome and not from the environment, so it keeps naming the same file when a
    // test points XDG_STATE_HOME elsewhere.
    std::string KeptFile() const { return stateHome.path().toStdString() + "/Melvoria/last.mvs"; }
    // The parts of every fruit, fruit by fruit.
    std::vector<std::vector<LayerRecord>> AllParts() const {
        // Fruits are numbered from 1, so fruit n is at index n - 1. Comparing two results compares
        // the whole picture, not only the fruit on stage.
        std::vector<std::vector<LayerRecord>> parts;
        for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
            parts.push_back(LayerRecords(game->Scene.Scene(fruit)));
        }
        return parts;
    }
    // Puts two parts on fruit 3, the one on stage after a start, then switches to fruit 4 with its
    // button and puts one there. Fruit 4 is left on stage.
    void DressTwoFruits() {
        const TLayer& item = *scene().PaletteLayers->Front;
        dragFromPalette(item, QPoint(250, 250));
        dragFromPalette(*scene().PaletteLayers->Front->Next, QPoint(300, 270));
        click(*pointOn(*findKind(*scene().ButtonLayers, 4)));
        dragFromPalette(item, QPoint(320, 330));
    }

    QTemporaryDir stateHome;
    QByteArray savedStateHome_;

    // Restarts the game over a settings file holding these values of "Software\Melvoria".
    void StartWith(const std::string& values) {
        // The old window goes before the file is replaced, so no window from the earlier start is
        // alive over the new settings.
        form.reset();
        QDir().mkpath(configHome.path() + "/Melvoria");
        QFile file(configHome.path() + "/Melvoria/settings.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The values are pasted in as raw JSON members, such as "stnUndoSteps": 99, with their
        // quotes and commas. The four backslashes in the source become two in the file, which JSON
        // reads as the single one in the key. The file is truncated, so settings from an earlier
        // call are gone.
        file.write(QByteArray::fromStdString("{\"Software\\\\Melvoria\": {" + values + "}}"));
        file.close();
        StartOn(1024, 768);
    }
    // Any window that opens modally while the action runs is noted and closed.
    template <typename Action> bool OpensAModal(Action action) {
        bool opened = false;
        QTimer watcher;
        // As in ModalAnswers, the timer fires inside the modal window's own loop. Closing the
        // window is what lets the action return.
        QObject::connect(&watcher, &QTimer::timeout, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        watcher.start(10);
        action();
        QApplication::processEvents();
        return opened;
    }
};

TEST_F(ParentSettingsGame, HiddenPrintAndCloseLeaveTheirPlacesEmptyAndTheirKeysDoNothing) {
    const TLayer* print = findKind(*scene().ButtonLayers, cmPrint);
    const TLayer* close = findKind(*scene().ButtonLayers, cmClose);
    ASSERT_NE(print, nullptr);
    ASSERT_NE(close, nullptr);
    // The places and the picture are taken before the restart, after which there is no print or
    // close layer left to read them from.
    const QRect printPlace(print->Left, print->Top, print->Width, print->Height);
    const QRect closePlace(close->Left, close->Top, close->Width, close->Height);
    const QImage shown = form->grab().toImage();
    std::vector<QRect> others;
    for (const TLayer* layer = scene().ButtonLayers->Front; layer != nullptr; layer = layer->Next) {
        if (layer->Kind != cmPrint && layer->Kind != cmClose) {
            others.emplace_back(layer->Left, layer->Top, layer->Width, layer->Height);
        }
    }

    StartWith("\"stnHidePrintButton\": 1, \"stnHideCloseButton\": 1");
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmPrint), nullptr);
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmClose), nullptr);
    const QImage hidden = form->grab().toImage();
    // The pictures must differ here, which shows that the buttons were really drawn before and are
    // not merely dead to clicks now.
    EXPECT_NE(hidden.copy(printPlace), shown.copy(printPlace));
    EXPECT_NE(hidden.copy(closePlace), shown.copy(closePlace));
    // Every other button stays where it was, as it was.
    std::size_t index = 0;
    // The remaining buttons are matched by position in the list, so their order must be unchanged
    // as well. The bound check stops the test before an extra layer could read past the end of
    // others.
    for (const TLayer* layer = scene().ButtonLayers->Front; layer != nullptr; layer = layer->Next, ++index) {
        ASSERT_LT(index, others.size());
        EXPECT_EQ(QRect(layer->Left, layer->Top, layer->Width, layer->Height), others[index]);
        EXPECT_EQ(hidden.copy(others[index]), shown.copy(others[index])) << layer->Kind;
    }
    // Nothing answers at their places.
    EXPECT_EQ(form->Pointer().FindLayerAt(printPlace.center().x(), printPlace.center().y()), nullptr);
    EXPECT_EQ(form->Pointer().FindLayerAt(closePlace.center().x(), closePlace.center().y()), nullptr);

    // Ctrl+P must open no window. Alt+F4 and the close command are then tried separately, since
    // each is its own way to the hidden button's action.
    EXPECT_FALSE(OpensAModal([this] { key(Qt::Key_P, Qt::ControlModifier); }));
    key(Qt::Key_F4, Qt::AltModifier);
    RunCommand(*form, cmClose, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The window system's close still ends the game.
    form->close();
    EXPECT_FALSE(form->isVisible());

    // Full screen builds the toolbar anew: the buttons stay hidden there and back.
    StartWith("\"stnHidePrintButton\": 1");
    // Only print is hidden this time, so finding the close button also shows that the two settings
    // work independently.
    form->SetFullScreen(true);
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmPrint), nullptr);
    EXPECT_NE(findKind(*scene().ButtonLayers, cmClose), nullptr);
    form->SetFullScreen(false);
    EXPECT_EQ(findKind(*scene().ButtonLayers, cmPrint), nullptr);
}

TEST_F(ParentSettingsGame, NinetyNineUndoStepsBringBackTheStart) {
    StartWith("\"stnUndoSteps\": 99");
    const TLayer& item = *scene().PaletteLayers->Front;
    // Each part lands in a new place, from (150, 200) to (444, 298), and the count below makes
    // sure that every drag placed one before the undoing starts.
    for (int part = 0; part < 99; ++part) {
        dragFromPalette(item, QPoint(150 + part * 3, 200 + part));
    }
    ASSERT_EQ(active().LayerCount(), 99);
    for (int undo = 0; undo < 99; ++undo) {
        // Checked before each key press, so undo must still be enabled with 98 steps taken and
        // become disabled only after the 99th.
        ASSERT_FALSE(scene().UndoButton->Flags & lfDisabled) << undo;
        key(Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(active().LayerCount(), 0);
    EXPECT_TRUE(scene().UndoButton->Flags & lfDisabled);
    // Every fruit has the same depth.
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        // 99 steps need 100 slots, as the state before the first step has to be held too.
        EXPECT_EQ(scene().Scene(fruit).HistorySlotCount(), 100);
    }
}

TEST_F(ParentSettingsGame, AtTheDefaultsTheHistoryStaysNineStepsDeep) {
    // 100 is one above the largest accepted value. It must fall back to the default and not be cut
    // down to 99, which would give the 100 slots of the test above.
    StartWith("\"stnUndoSteps\": 100");
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        EXPECT_EQ(scene().Scene(fruit).HistorySlotCount(), TListOfLayers::kHistorySlotCount);
    }
}

TEST_F(ParentSettingsGame, CloseAsksForAChangedPictureAndEachAnswerDoesWhatItSays) {
    StartWith("\"stnAskBeforeLost\": 1");
    // Nothing placed yet: nothing is asked.
    {
        // With no answers listed, any window that comes up is a failure by itself, besides the
        // check of Seen.
        ModalAnswers none({});
        form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(none.Seen.empty());
    }
    StartWith("\"stnAskBeforeLost\": 1");
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(250, 250));
    {
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Cancel)});
        // This Cancel goes through the close command and the next through the window's own close,
        // so both ways out have to ask.
        RunCommand(*form, cmClose, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(answers.Seen, std::vector<std::string>{kKeepPictureQuestion});
    }
    {
        // Save, then Cancel in the Save dialog: the whole close is cancelled.
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Save), ModalAnswers::Reject()});
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(answers.Seen.size(), 2U);
    }
    const std::string file = configHome.path().toStdString() + "/kept.mvs";
    {
        // Save with a file chosen writes it and closes.
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Save), ModalAnswers::SaveAs(file)});
        form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    // Closing only hid the window. It is shown again with its scenes intact, so the next close is
    // judged against the save just made.
    form->show();
    {
        // Saved just now: nothing is asked.
        ModalAnswers none({});
        form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(none.Seen.empty());
    }
    form->show();
    // One part more than the saved file holds makes the picture changed again, so the question
    // returns.
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(280, 280));
    {
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Discard)});
        form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(answers.Seen.size(), 1U);
    }
}

TEST_F(ParentSettingsGame, NewAsksForTheFruitOnStageAndOpenForAnyFruit) {
    StartWith("\"stnAskBeforeLost\": 1");
    const TLayer& item = *scene().PaletteLayers->Front;
    dragFromPalette(item, QPoint(250, 250));
    {
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Cancel)});
        key(Qt::Key_N, Qt::ControlModifier);
        // Cancel has to leave the part where it was.
        EXPECT_EQ(active().LayerCount(), 1);
        EXPECT_EQ(answers.Seen.size(), 1U);
    }
    // Another fruit, still empty: New there loses nothing and asks nothing; Open asks, and its
    // Cancel means no file dialog.
    click(*pointOn(*findKind(*scene().ButtonLayers, 5)));
    {
        ModalAnswers none({});
        key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(none.Seen.empty());
    }
    {
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Cancel)});
        key(Qt::Key_O, Qt::ControlModifier);
        // Exactly one window may be seen: a file dialog after the Cancel would be a second one and
        // would fail as unexpected.
        EXPECT_EQ(answers.Seen, std::vector<std::string>{kKeepPictureQuestion});
    }
    // Back to fruit 3, whose part survived both the Cancel and the work on the other fruit.
    click(*pointOn(*findKind(*scene().ButtonLayers, 3)));
    {
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Discard)});
        key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(active().LayerCount(), 0);
        EXPECT_EQ(answers.Seen.size(), 1U);
    }
}

TEST_F(ParentSettingsGame, AnUnchangedOpenedPictureIsNotAskedForAfterFullScreen) {
    StartWith("\"stnAskBeforeLost\": 1");
    const std::string file = configHome.path().toStdString() + "/opened.mvs";
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(251, 253));
    ASSERT_TRUE(SaveAs(*game, file, 1));
    // Going to full screen and back must not count as a change to the picture, or the close below
    // would ask about a file that is up to date.
    form->SetFullScreen(true);
    form->SetFullScreen(false);
    ModalAnswers none({});
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(none.Seen.empty());
}

TEST_F(ParentSettingsGame, APartsNameIsSaidAtThePressThatPicksItUp) {
    const auto pressOn = [this](std::int32_t kind) {
        TLayer* item = findKind(*scene().PaletteLayers, kind);
        EXPECT_NE(item, nullptr);
        // Only presses, which leaves the part held. The caller has to drag and release it before
        // the next press.
        press(*pointOn(*item));
    };
    // At the default nothing is said at a press.
    pressOn(47);
    dragTo(QPoint(250, 250));
    release(QPoint(250, 250));
    EXPECT_EQ(form->Hints().LastSoundName(), "");

    // Hover names off, names at pick-up on: the press alone says it, with no rest of the pointer.
    StartWith("\"stnPlaySounds\": 0, \"stnShowHints\": 1, \"stnSayNameAtPickUp\": 1");
    pressOn(47);
    EXPECT_EQ(form->Hints().LastSoundName(), "SndPocket");
    dragTo(QPoint(250, 250));
    release(QPoint(250, 250));
    // A part of another kind changes the last name to SndEye, so that SndPocket further down can
    // only come from a new press.
    pressOn(43);
    EXPECT_EQ(form->Hints().LastSoundName(), "SndEye");
    dragTo(QPoint(150, 450));
    release(QPoint(150, 450));
    // A part picked up from the stage is named after its palette item.
    press(*pointOn(*scene().Scene(3).BackLayer()));
    EXPECT_EQ(form->Hints().LastSoundName(), "SndPocket");
    dragTo(QPoint(260, 260));
    release(QPoint(260, 260));
    // Buttons are not picked up, and say nothing at a press.
    click(*pointOn(*findKind(*scene().ButtonLayers, 4)));
    EXPECT_EQ(form->Hints().LastSoundName(), "SndPocket");
}

TEST_F(ParentSettingsGame, TheKeptPictureComesBackAtTheNextStart) {
    StartWith("\"stnKeepLastPicture\": 1");
    {
        // The block ends this TLastPicture before StartWith destroys the window it was given.
        TLastPicture kept(*game, *form);
        kept.OpenAtStart(*form);
        DressTwoFruits();
        EXPECT_FALSE(std::filesystem::exists(KeptFile())) << "written only once the input rests";
        form->close();
    }
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_TRUE(std::filesystem::exists(KeptFile()));
    const auto dressed = AllParts();

    StartWith("\"stnKeepLastPicture\": 1");
    // A rest of 20 ms instead of the default, so that the waits of 100 ms below are well past it.
    TLastPicture kept(*game, *form, std::chrono::milliseconds(20));
    kept.OpenAtStart(*form);
    EXPECT_EQ(AllParts(), dressed);
    EXPECT_EQ(scene().Scene(3).LayerCount(), 2);
    EXPECT_EQ(scene().Scene(4).LayerCount(), 1);
    EXPECT_TRUE(messages.messages.empty());

    // A moment after the last change the file holds it, without a close; a part held for
    // longer than that is not written until it is put down.
    const auto before = ReadFileBytes(KeptFile());
    // The part is held across a wait five times the rest time and the file must not change; the
    // same wait after the release must change it.
    press(*pointOn(*scene().PaletteLayers->Front));
    dragTo(QPoint(200, 400));
    waitFor(100);
    EXPECT_EQ(ReadFileBytes(KeptFile()), before);
    release(QPoint(200, 400));
    waitFor(100);
    EXPECT_NE(ReadFileBytes(KeptFile()), before);
}

// The kept picture was never saved to a scene file: New and Open would lose it for good (the
// kept file follows the scenes), so with the question on they ask for it.
TEST_F(ParentSettingsGame, NewAndOpenAskBeforeTheyThrowTheKeptPictureAway) {
    const std::string both = "\"stnKeepLastPicture\": 1, \"stnAskBeforeLost\": 1";
    StartWith(both);
    {
        TLastPicture kept(*game, *form);
        kept.OpenAtStart(*form);
        DressTwoFruits();
        // Discard answers only the question about a scene file. The kept file must still hold the
        // picture, as the next start shows.
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Discard)});
        form->close();
        EXPECT_FALSE(form->isVisible());
    }
    const auto dressed = AllParts();

    StartWith(both);
    TLastPicture kept(*game, *form);
    kept.OpenAtStart(*form);
    ASSERT_EQ(AllParts(), dressed);
    // New asks only about the fruit on stage, so the loop below would prove nothing if that fruit
    // were empty.
    ASSERT_GT(active().LayerCount(), 0);
    for (const int command : {Qt::Key_N, Qt::Key_O}) {
        ModalAnswers answers({ModalAnswers::Button(QMessageBox::Cancel)});
        key(command, Qt::ControlModifier);
        EXPECT_EQ(answers.Seen, std::vector<std::string>{kKeepPictureQuestion}) << command;
    }
    EXPECT_EQ(AllParts(), dressed);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ParentSettingsGame, AKeptPictureThatCannotBeWrittenIsReportedOnce) {
    // The state folder is a plain file: its Melvoria folder cannot be made.
    const std::string blocked = stateHome.path().toStdString() + "/blocked";
    WriteFileBytes(blocked, {'x'});
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(blocked));
    StartWith("\"stnKeepLastPicture\": 1");
    TLastPicture kept(*game, *form, std::chrono::milliseconds(1));
    kept.OpenAtStart(*form);
    // Cleared after the opening, so that only failures to write are counted.
    messages.messages.clear();
    // Each wait is far longer than the 1 ms rest, so every part gives a chance to write, and the
    // close gives one more. Still a single message may appear, and keeping must be off afterwards.
    for (int part = 0; part < 3; ++part) {
        dragFromPalette(*scene().PaletteLayers->Front, QPoint(200 + 20 * part, 400));
        waitFor(20);
    }
    form->close();
    ASSERT_EQ(messages.messages.size(), 1U);
    EXPECT_EQ(messages.messages.front().text, "Can't create the file");
    EXPECT_FALSE(kept.Keeping());
}

TEST_F(ParentSettingsGame, WithKeepingOffTheStateFolderStaysEmptyAndAKeptFileIsLeftAlone) {
    {
        // This first part runs on the fixture's own start, with no keep setting written by the
        // test.
        TLastPicture kept(*game, *form, std::chrono::milliseconds(1));
        kept.OpenAtStart(*form);
        DressTwoFruits();
        waitFor(20);
        form->close();
    }
    // Not even the Melvoria folder may have been made.
    EXPECT_TRUE(std::filesystem::is_empty(stateHome.path().toStdString()));

    StartWith("\"stnKeepLastPicture\": 1");
    {
        TLastPicture kept(*game, *form);
        DressTwoFruits();
        form->close();
    }
    const auto bytes = ReadFileBytes(KeptFile());
    StartWith("\"stnKeepLastPicture\": 0");
    TLastPicture kept(*game, *form, std::chrono::milliseconds(1));
    kept.OpenAtStart(*form);
    // The file from the previous block exists but must not be opened. The change, the wait and the
    // close that follow must not rewrite it either.
    EXPECT_EQ(scene().Scene(3).LayerCount(), 0);
    dragFromPalette(*scene().PaletteLayers->Front, QPoint(200, 400));
    waitFor(20);
    form->close();
    EXPECT_EQ(ReadFileBytes(KeptFile()), bytes);
}

TEST_F(ParentSettingsGame, ADamagedKeptFileIsReportedOnceAndLeftAsItWas) {
    const std::vector<std::vector<std::uint8_t>> damagedFiles = {
        {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'}, // damaged compressed data
        CompressForTest(std::vector<std::uint8_t>(12, 0xFF)),    // a short block
        {},                                                      // empty
    };
    for (const auto& damaged : damagedFiles) {
        SCOPED_TRACE(damaged.size());
        std::filesystem::create_directories(stateHome.path().toStdString() + "/Melvoria");
        WriteFileBytes(KeptFile(), damaged);
        StartWith("\"stnKeepLastPicture\": 1");
        // Messages from the start or from the previous round are dropped, so the count of one
        // belongs to opening this file.
        messages.messages.clear();
        TLastPicture kept(*game, *form, std::chrono::milliseconds(1));
        kept.OpenAtStart(*form);
        EXPECT_EQ(messages.messages.size(), 1U);
        EXPECT_FALSE(kept.Keeping());
        // Changes, a rest and a close would normally write the file. After a failed opening they
        // must neither overwrite the damaged bytes nor report a second time.
        DressTwoFruits();
        waitFor(20);
        form->close();
        EXPECT_EQ(ReadFileBytes(KeptFile()), damaged);
        EXPECT_EQ(messages.messages.size(), 1U);
    }
}

} // namespace
