// SPDX-License-Identifier: GPL-3.0-or-later
// Save, Open and the bitmap exports through Qt's own file dialog, as a parent uses them.
#include "app/FileCommands.h"
#include "app/core/Commands.h"
#include "dialogs/SettingsStore.h"
#include "tests/app/GameFixture.h"
#include "tests/files/FileTestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Answers the next modal dialog once it is up: `answer` fills it in and accepts or rejects it.
// A dialog that never comes up fails the test, and every dialog is rejected so that a
// dialog stuck in its event loop without showing cannot hang the run.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
    constexpr int kPollMs = 10;
    constexpr int kGiveUpPolls = 500;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, polls = 0]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++polls < kGiveUpPolls) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (modal != nullptr) {
            answer(modal);
            return;
        }
        ADD_FAILURE() << "no dialog came up";
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window)) {
                dialog->reject();
            }
        }
    });
    poll->start(kPollMs);
}

// Types a name into Qt's file dialog, picks a filter and presses the default button.
void AnswerFileDialog(const QString& path, int filterIndex) {
    AnswerNextModal([path, filterIndex](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().at(filterIndex));
        // A user's pick of a filter sends this signal; selectNameFilter does not.
        emit dialog->filterSelected(dialog->nameFilters().at(filterIndex));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

void CancelNextModal() {
    AnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
}

class FileCommandsTest : public GameFixture {
protected:
    // A few parts on the fruit on stage, copied from the palette.
    void PlaceParts() {
        const std::int32_t first = game->Pictures.FirstPaletteImage;
        active().AddLayer(280, 250, first, dmColorKey, lfMovable);
        active().AddLayer(350, 260, first + 4, dmColorKey, lfMovable);
        active().AddLayer(320, 380, first + 12, dmColorKey, lfMovable);
    }

    std::string Dir() const { return folder.path().toStdString(); }
    std::string PathOf(const char* name) const { return Dir() + "/" + name; }

    QTemporaryDir folder;
};

TEST_F(FileCommandsTest, SaveEachFileTypeThroughTheDialogWritesItsKindAndRemembersTheFolder) {
    enum class Kind { Scene, Bitmap, Png };
    struct Case {
        int filterIndex;
        const char* typed;
        const char* written;
        Kind kind;
    };
    const Case cases[] = {
        {0, "scene", "scene.mvs", Kind::Scene},
        {1, "picture", "picture.bmp", Kind::Bitmap},
        {2, "fruit.bmp", "fruit.bmp", Kind::Bitmap},
        {3, "picture", "picture.png", Kind::Png},
    };
    PlaceParts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        AnswerFileDialog(QString::fromStdString(PathOf(c.typed)), c.filterIndex);
        RunCommand(*form, cmSave, nullptr);
        ASSERT_TRUE(fs::exists(PathOf(c.written)));
        const std::vector<std::uint8_t> bytes = ReadFileBytes(PathOf(c.written));
        if (c.kind == Kind::Scene) {
            EXPECT_EQ(bytes.at(0), 0x78) << "a zlib stream";
        } else if (c.kind == Kind::Png) {
            const QImage png(QString::fromStdString(PathOf(c.written)), "PNG");
            ASSERT_FALSE(png.isNull());
            EXPECT_FALSE(png.hasAlphaChannel());
            EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32),
                      QImage(QString::fromStdString(PathOf("picture.bmp"))).convertToFormat(QImage::Format_RGB32))
                << "the same pixels as the whole picture's bitmap";
        } else {
            const BmpHeader header = ReadBmpHeader(bytes);
            EXPECT_EQ(header.Width, 592);
            EXPECT_EQ(header.Height, 673);
        }
        EXPECT_EQ(game->Settings.LastDirectory, Dir() + "/");
    }
    EXPECT_TRUE(messages.messages.empty());
    // The PNG entry comes last, so the first three keep their numbers.
    const QFileDialog* dialog = nullptr;
    for (const QFileDialog* kept : form->findChildren<QFileDialog*>()) {
        if (kept->acceptMode() == QFileDialog::AcceptSave) {
            dialog = kept;
        }
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList({"Save data - *.mvs (*.mvs)", "Save as picter - *.bmp (*.bmp)",
                                                  "Save a fruit - *.bmp (*.bmp)", "Save as picture (PNG) (*.png)"}));

    // The next start offers the same folder.
    TSettings next;
    LoadSettings(next);
    EXPECT_EQ(next.LastDirectory, Dir() + "/");
}

TEST_F(FileCommandsTest, OpenThroughTheDialogBringsBackEveryFruitsPartsAndTheStartFolder) {
    PlaceParts();
    const std::string scenePath = PathOf("kept.mvs");
    ASSERT_TRUE(SaveAs(*game, scenePath, ftSceneFile));
    const auto before = LayerRecords(active());

    RunCommand(*form, cmNew, nullptr);
    ASSERT_EQ(active().Front, nullptr);
    const QString startFolder = QDir::currentPath();
    AnswerFileDialog(QString::fromStdString(scenePath), 0);
    RunCommand(*form, cmOpen, nullptr);

    EXPECT_EQ(LayerRecords(active()), before);
    EXPECT_FALSE(active().CanUndo());
    EXPECT_EQ(QDir::currentPath(), startFolder);
    EXPECT_EQ(game->Settings.LastDirectory, Dir() + "/");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothingAndWriteNoSettings) {
    PlaceParts();
    const auto before = LayerRecords(active());
    const std::string remembered = game->Settings.LastDirectory;
    CancelNextModal();
    RunCommand(*form, cmSave, nullptr);
    CancelNextModal();
    RunCommand(*form, cmOpen, nullptr);
    EXPECT_EQ(LayerRecords(active()), before);
    EXPECT_EQ(game->Settings.LastDirectory, remembered);
    EXPECT_FALSE(fs::exists(SettingsFilePath()));
}

// Until a folder is remembered the dialogs start in the user's pictures folder, or the home
// folder when there is none, and never in the folder the game happened to be started from.
TEST_F(FileCommandsTest, DialogsFirstStartInThePicturesFolderOrHome) {
    QTemporaryDir home;
    struct RestoredHome {
        QByteArray saved = qgetenv("HOME");
        ~RestoredHome() { qputenv("HOME", saved); }
    } restoredHome;
    qputenv("HOME", home.path().toUtf8());
    const QString pictures = home.path() + "/Pictures";
    struct Case {
        const char* what;
        bool picturesFolder;
        bool remembered;
        QString expected;
    };
    const Case cases[] = {
        {"no pictures folder", false, false, home.path()},
        {"a pictures folder", true, false, pictures},
        {"a remembered folder", true, true, folder.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.picturesFolder) {
            QDir().mkpath(pictures);
        }
        if (c.remembered) {
            game->Settings.LastDirectory = Dir() + "/";
        } else {
            // The settings hold the folder the game was started from, as on a first run.
            ASSERT_EQ(game->Settings.LastDirectory, game->Window.StartDirectory);
        }
        for (const std::int32_t command : {cmSave, cmOpen}) {
            AnswerNextModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->directory().absolutePath(), QDir(c.expected).absolutePath()) << command;
                static_cast<QDialog*>(dialog)->reject();
            });
            RunCommand(*form, command, nullptr);
        }
    }
}

// The window keeps one Save and one Open dialog; printing in between must leave them
// working, and each comes back in the folder last used.
TEST_F(FileCommandsTest, TheKeptDialogsComeBackInTheLastFolderAfterAPrint) {
    PlaceParts();
    const auto before = LayerRecords(active());
    QFileDialog* firstSave = nullptr;
    AnswerNextModal([&](QWidget* modal) {
        firstSave = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(firstSave, nullptr);
        EXPECT_EQ(firstSave->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "fruits");
        // Nothing was remembered yet: the pictures folder, or home when there is none.
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        EXPECT_EQ(firstSave->directory().absolutePath(),
                  QDir(QFileInfo(pictures).isDir() ? pictures : QDir::homePath()).absolutePath());
        firstSave->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(PathOf("a")));
        static_cast<QDialog*>(firstSave)->accept();
    });
    RunCommand(*form, cmSave, nullptr);
    ASSERT_TRUE(fs::exists(PathOf("a.mvs")));

    CancelNextModal();
    RunCommand(*form, cmPrint, nullptr);

    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_EQ(dialog, firstSave);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), Dir());
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "a.mvs");
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(PathOf("b")));
        static_cast<QDialog*>(dialog)->accept();
    });
    RunCommand(*form, cmSave, nullptr);
    EXPECT_TRUE(fs::exists(PathOf("b.mvs")));

    RunCommand(*form, cmNew, nullptr);
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), Dir());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(PathOf("b.mvs")));
        static_cast<QDialog*>(dialog)->accept();
    });
    RunCommand(*form, cmOpen, nullptr);
    EXPECT_EQ(LayerRecords(active()), before);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(FileCommandsTest, FailedSavesAndOpensShowTheirMessageAndLoseNothing) {
    PlaceParts();
    const std::string scenePath = PathOf("good.mvs");
    ASSERT_TRUE(SaveAs(*game, scenePath, ftSceneFile));
    const auto goodBytes = ReadFileBytes(scenePath);
    const auto before = LayerRecords(active());

    struct SaveCase {
        std::string path;
        std::int32_t type;
    };
    // A folder that does not exist, and a "folder" that is a file: root can write anywhere else.
    const SaveCase saves[] = {
        {PathOf("missing/x.mvs"), ftSceneFile},
        {PathOf("missing/x.bmp"), ftWholePicture},
        {scenePath + "/x.bmp", ftFruitOnly},
    };
    for (const SaveCase& save : saves) {
        SCOPED_TRACE(save.path);
        messages.messages.clear();
        EXPECT_FALSE(SaveAs(*game, save.path, save.type));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "Can't create the file");
        EXPECT_EQ(messages.messages[0].caption, "Error");
    }

    struct OpenCase {
        const char* name;
        std::vector<std::uint8_t> content;
        const char* message; // nullptr: damaged compressed data, reported as an error
    };
    const OpenCase opens[] = {
        {"empty.mvs", {}, "Can't open the file"},
        {"short.mvs", CompressForTest(std::vector<std::uint8_t>(12, 0)), "Can't read the file"},
        {"garbage.mvs", {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}, nullptr},
        {"truncated.mvs", std::vector<std::uint8_t>(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2),
         nullptr},
    };
    for (const OpenCase& open : opens) {
        SCOPED_TRACE(open.name);
        messages.messages.clear();
        WriteFileBytes(PathOf(open.name), open.content);
        if (open.message != nullptr) {
            EXPECT_FALSE(LoadSceneFile(*game, PathOf(open.name)));
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].text, open.message);
        } else {
            EXPECT_ANY_THROW(LoadSceneFile(*game, PathOf(open.name)));
        }
        EXPECT_EQ(LayerRecords(active()), before);
    }
    EXPECT_EQ(ReadFileBytes(scenePath), goodBytes);
}

TEST_F(FileCommandsTest, ASceneSavedOnASmallScreenOpensAtFullSizeInDesignPlaces) {
    StartOn(800, 600);
    const double smallScale = game->Pictures.ImageStore.ScaleFactor;
    ASSERT_GT(smallScale, 1.2);
    active().AddLayer(200, 150, game->Pictures.FirstPaletteImage, dmColorKey, lfMovable);
    const std::string scenePath = PathOf("small.mvs");
    ASSERT_TRUE(SaveAs(*game, scenePath, ftSceneFile));

    StartOn(1024, 768);
    ASSERT_TRUE(LoadSceneFile(*game, scenePath));
    ASSERT_NE(active().Front, nullptr);
    // Design places: within a pixel of the product, and back on the same pixels of the small screen.
    EXPECT_NEAR(active().Front->Left, 200 * smallScale, 1.0);
    EXPECT_NEAR(active().Front->Top, 150 * smallScale, 1.0);
    EXPECT_EQ(static_cast<std::int32_t>(active().Front->Left / smallScale), 200);
    EXPECT_EQ(static_cast<std::int32_t>(active().Front->Top / smallScale), 150);
}

} // namespace
