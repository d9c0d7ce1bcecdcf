// SPDX-License-Identifier: GPL-3.0-or-later
// The Open and Save dialogs on a real X display, driven from the keyboard as a child would:
// nothing typed there deletes, renames or moves a file or folder.
#include "app/FileCommands.h"
#include "app/core/Commands.h"
#include "tests/app/GameFixture.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;

// Every entry under a folder, each with the file it is (device and inode): a rename or a
// move shows as well as a deletion.
using TListing = std::map<std::string, std::pair<dev_t, ino_t>>;

TListing ListingOf(const fs::path& root) {
    TListing listing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0) {
            listing[fs::relative(entry.path(), root).string()] = {status.st_dev, status.st_ino};
        }
    }
    return listing;
}

// The dialog's view of the files, the one it shows now.
QAbstractItemView* FileView(QFileDialog& dialog) {
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(name));
        if (view != nullptr && view->isVisible()) {
            return view;
        }
    }
    return nullptr;
}

// The row of `name` in the folder the view shows; invalid until the folder has been read.
QModelIndex EntryIndex(QAbstractItemView& view, const QString& name) {
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < view.model()->rowCount(root); ++row) {
        const QModelIndex index = view.model()->index(row, 0, root);
        if (index.data().toString() == name) {
            return index;
        }
    }
    return {};
}

// The window a key goes to, as the window system would send it: an open menu's, else the
// modal window's. The toolkit takes it from there: shortcuts, the menu key, the focus.
QWindow* KeyWindow() {
    QWidget* top = QApplication::activePopupWidget();
    if (top == nullptr) {
        top = QApplication::activeModalWidget();
    }
    return top != nullptr ? top->window()->windowHandle() : nullptr;
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWindow* window = KeyWindow()) {
        QTest::keyClick(window, key, modifiers);
    }
}

struct TKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// Plays steps one after another while a dialog is up, also while a key's question runs an
// event loop of its own: each tick books the next before it plays its step. A step returns
// false to be tried again at the next tick.
class TStepPlayer {
public:
    using TStep = std::function<bool()>;

    void Add(TStep step) { steps_.push_back(std::move(step)); }
    void AddKey(TKey key) {
        Add([key] {
            PressKey(key.Key, key.Modifiers);
            return true;
        });
    }
    // Lets the toolkit finish what the keys started: a button pressed from the keyboard
    // clicks a moment later.
    void AddPause(int ms) {
        Add([ms, clock = std::optional<QElapsedTimer>()]() mutable {
            if (!clock) {
                clock.emplace();
                clock->start();
            }
            return clock->elapsed() >= ms;
        });
    }
    // Closes whatever is open, one Escape at a time.
    void AddCloseAll() {
        Add([] {
            PressKey(Qt::Key_Escape);
            return false;
        });
    }
    void Start() {
        if (!started_) {
            started_ = true;
            Tick();
        }
    }
    bool Done() const { return steps_.empty(); }

private:
    void Tick() {
        constexpr int kTickMs = 2;
        QTimer::singleShot(kTickMs, &context_, [this] { Tick(); });
        // Keys are for the dialogs; none may reach the game's window between them.
        if (steps_.empty() ||
            (QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr)) {
            return;
        }
        TStep step = std::move(steps_.front());
        steps_.pop_front();
        if (!step()) {
            steps_.push_front(std::move(step));
        }
    }

    std::deque<TStep> steps_;
    QObject context_;
    bool started_ = false;
};

class FileDialogSafety : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        active().AddLayer(280, 250, game->Pictures.FirstPaletteImage, dmColorKey, lfMovable);
        MakeHome();
        game->Settings.LastDirectory = Home() + "/";
    }
    void TearDown() override {
        qputenv("HOME", savedHome);
        GameFixture::TearDown();
    }

    std::string Home() const { return home.path().toStdString(); }

    // A home folder as a family's might start: folders, pictures, scenes, a hidden file.
    void MakeHome() {
        const fs::path root = Home();
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            fs::remove_all(entry.path());
        }
        fs::create_directories(root / "Pictures" / "Summer");
        fs::create_directories(root / "Documents");
        std::ofstream(root / "Pictures" / "Summer" / "beach.bmp") << "not really a picture";
        std::ofstream(root / ".hidden") << "x";
        ASSERT_TRUE(SaveAs(*game, (root / "drawing.mvs").string(), ftSceneFile));
        ASSERT_TRUE(SaveAs(*game, (root / "Pictures" / "apple.mvs").string(), ftSceneFile));
    }

    // Runs the command with `steps` playing in its dialog, and closes what is left open once
    // they are done. A key that closes the dialog early leaves the rest for the next run.
    void RunWithSteps(std::int32_t command, TStepPlayer& steps) {
        TStepPlayer closer;
        closer.Add([&steps] { return steps.Done(); });
        closer.AddCloseAll();
        steps.Start();
        closer.Start();
        RunCommand(*form, command, nullptr);
    }

    QTemporaryDir home;
    QByteArray savedHome = qgetenv("HOME");
};

// Selects `name` in the dialog's file view and gives the view the focus, once the dialog is
// the active window (its shortcuts work only then) and has read its folder; a dialog that does
// not get there within a while fails the test and is given up.
TStepPlayer::TStep Select(const QString& name) {
    constexpr qint64 kGiveUpMs = 10000;
    return [name, clock = std::optional<QElapsedTimer>()]() mutable {
        if (!clock) {
            clock.emplace();
            clock->start();
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QAbstractItemView* view = dialog != nullptr ? FileView(*dialog) : nullptr;
        const QModelIndex index = view != nullptr ? EntryIndex(*view, name) : QModelIndex();
        if (!index.isValid() || QApplication::activeWindow() != dialog) {
            if (clock->elapsed() < kGiveUpMs) {
                return false;
            }
            ADD_FAILURE() << name.toStdString() << " is not in an active dialog";
            return true;
        }
        view->setFocus();
        view->setCurrentIndex(index);
        return true;
    };
}

// What the window system makes of the menu key: a menu asked for at the focused widget's
// current item.
bool OpenMenuFromKeyboard() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* view = qobject_cast<QAbstractItemView*>(modal != nullptr ? modal->focusWidget() : nullptr);
    if (view == nullptr) {
        ADD_FAILURE() << "the file view has no focus";
        return true;
    }
    const QPoint at = view->visualRect(view->currentIndex()).center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    return true;
}

TEST_F(FileDialogSafety, DeleteRenameAndTheirMenuLeaveTheFolderAsItWas) {
    constexpr int kSettleMs = 150;
    struct Case {
        const char* what;
        bool menu; // the menu key first, on the selected name
        std::vector<TKey> keys;
    };
    // A question is answered Yes with its Y key; a name being edited is left with Tab,
    // which keeps the new name.
    const Case cases[] = {
        {"Delete, then Yes", false, {{Qt::Key_Delete}, {Qt::Key_Y}}},
        {"the menu's Delete, then Yes", true, {{Qt::Key_D}, {Qt::Key_Y}}},
        {"F2 and a new name", false, {{Qt::Key_F2}, {Qt::Key_X}, {Qt::Key_Y}, {Qt::Key_Tab}}},
        {"the menu's Rename and a new name", true, {{Qt::Key_R}, {Qt::Key_X}, {Qt::Key_Y}, {Qt::Key_Tab}}},
    };
    for (const std::int32_t command : {cmOpen, cmSave}) {
        for (const QString& entry : {QStringLiteral("drawing.mvs"), QStringLiteral("Pictures")}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(command == cmOpen ? "Open: " : "Save: ") + c.what + " on " +
                             entry.toStdString());
                MakeHome();
                const TListing before = ListingOf(Home());
                TStepPlayer steps;
                steps.Add(Select(entry));
                if (c.menu) {
                    steps.Add(OpenMenuFromKeyboard);
                    steps.AddPause(kSettleMs);
                }
                for (const TKey& key : c.keys) {
                    steps.AddKey(key);
                    steps.AddPause(kSettleMs);
                }
                RunWithSteps(command, steps);
                EXPECT_TRUE(steps.Done());
                EXPECT_EQ(ListingOf(Home()), before);
            }
        }
    }
}

// A name dragged onto a folder with the mouse, through the X server as a hand does it.
TEST_F(FileDialogSafety, DraggingANameOntoAFolderMovesNothing) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    constexpr int kDragMs = 2500;
    for (const std::int32_t command : {cmOpen, cmSave}) {
        SCOPED_TRACE(command == cmOpen ? "Open" : "Save");
        MakeHome();
        const TListing before = ListingOf(Home());
        TStepPlayer steps;
        steps.Add(Select(QStringLiteral("drawing.mvs")));
        steps.Add([] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QAbstractItemView* view = dialog != nullptr ? FileView(*dialog) : nullptr;
            if (view == nullptr) {
                ADD_FAILURE() << "no file view";
                return true;
            }
            const auto centre = [view](const char* name) {
                const QModelIndex index = EntryIndex(*view, QString::fromLatin1(name));
                return view->viewport()->mapToGlobal(view->visualRect(index).center());
            };
            const QPoint from = centre("drawing.mvs");
            const QPoint to = centre("Documents");
            const auto at = [](QPoint point) {
                return QStringList{QString::number(point.x()), QString::number(point.y())};
            };
            QStringList moves = QStringList{"mousemove"} + at(from) + QStringList{"sleep", "0.3", "mousedown", "1"};
            // Small steps first, past the distance at which a drag starts.
            for (int step = 1; step <= 10; ++step) {
                moves += QStringList{"sleep", "0.05", "mousemove"} + at(from + (to - from) * step / 10);
            }
            moves += QStringList{"sleep", "0.3", "mousemove"} + at(to + QPoint(1, 0)) +
                     QStringList{"sleep", "0.3", "mouseup", "1"};
            EXPECT_TRUE(QProcess::startDetached(QStringLiteral("xdotool"), moves));
            return true;
        });
        steps.AddPause(kDragMs);
        RunWithSteps(command, steps);
        EXPECT_EQ(ListingOf(Home()), before);
    }
}

// Save keeps its New Folder button, and the folder it makes is named as it is made; Open has
// no use for it.
TEST_F(FileDialogSafety, SaveMakesANamedNewFolderAndOpenMakesNone) {
    const auto pressNewFolder = [](bool expectEnabled) {
        return [expectEnabled] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* button =
                dialog != nullptr ? dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton")) : nullptr;
            if (button == nullptr) {
                ADD_FAILURE() << "no New Folder button";
                return true;
            }
            EXPECT_EQ(button->isEnabled(), expectEnabled);
            button->click();
            return true;
        };
    };
    for (const std::int32_t command : {cmSave, cmOpen}) {
        SCOPED_TRACE(command == cmOpen ? "Open" : "Save");
        MakeHome();
        TStepPlayer steps;
        steps.Add(Select(QStringLiteral("Pictures")));
        steps.Add(pressNewFolder(command == cmSave));
        for (const Qt::Key key : {Qt::Key_K, Qt::Key_I, Qt::Key_D, Qt::Key_S, Qt::Key_Return}) {
            steps.AddKey({key});
        }
        steps.AddPause(150);
        RunWithSteps(command, steps);
        EXPECT_EQ(fs::is_directory(fs::path(Home()) / "kids"), command == cmSave);
        EXPECT_FALSE(fs::exists(fs::path(Home()) / "New Folder"));
    }
}

// Keys at random, from a fixed seed, with the dialog kept inside the home folder: anything a
// key there can do to a file happens to one under the home folder. Open may change nothing;
// Save may add what it saves and the folders it makes, and nothing there may go or move.
TEST_F(FileDialogSafety, RandomKeysLeaveEveryFileOfTheHomeFolderInItsPlace) {
    constexpr int kKeysPerDialog = 1500;
    constexpr std::uint32_t kSeed = 27;
    // No "/" or "~": a typed path could name a file outside the home folder.
    const std::vector<Qt::Key> keys = {
        Qt::Key_A,     Qt::Key_D,      Qt::Key_E,     Qt::Key_N,       Qt::Key_R,         Qt::Key_S,
        Qt::Key_Y,     Qt::Key_Period, Qt::Key_Minus, Qt::Key_1,       Qt::Key_Space,     Qt::Key_Return,
        Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Delete,
        Qt::Key_F2,    Qt::Key_F5,     Qt::Key_F10,   Qt::Key_Menu,    Qt::Key_Up,        Qt::Key_Down,
        Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Home,  Qt::Key_End,     Qt::Key_PageUp,    Qt::Key_PageDown,
    };
    const Qt::KeyboardModifiers modifiers[] = {
        Qt::NoModifier,    Qt::NoModifier,      Qt::NoModifier,  Qt::NoModifier,
        Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier};
    std::mt19937 random(kSeed);
    const QString home = QString::fromStdString(Home());
    for (const std::int32_t command : {cmOpen, cmSave}) {
        SCOPED_TRACE(command == cmOpen ? "Open" : "Save");
        const TListing before = ListingOf(Home());
        TStepPlayer steps;
        for (int i = 0; i < kKeysPerDialog; ++i) {
            const TKey key{keys[random() % keys.size()], modifiers[random() % std::size(modifiers)]};
            steps.Add([key, home] {
                // Back into the home folder, wherever the last key went.
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    const QString shown = dialog->directory().absolutePath();
                    if (shown != home && !shown.startsWith(home + QLatin1Char('/'))) {
                        dialog->setDirectory(home);
                    }
                }
                PressKey(key.Key, key.Modifiers);
                return true;
            });
        }
        while (!steps.Done()) {
            RunWithSteps(command, steps);
        }
        const TListing after = ListingOf(Home());
        if (command == cmOpen) {
            EXPECT_EQ(after, before);
        }
        // A file saved over is a new file of the same name.
        for (const auto& [name, file] : before) {
            EXPECT_TRUE(after.count(name) == 1) << name << " went or moved";
        }
    }
}

} // namespace
