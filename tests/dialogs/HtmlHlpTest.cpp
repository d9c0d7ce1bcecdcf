// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HtmlHlp.h"
#include "dialogs/HelpArchive.h"
#include "dialogs/frmAbout.h"
#include "graphics/ListOfImages.h"
#include "layers/ListOfLayers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs each test from a folder of its own; each test makes its own launcher.
class HtmlHlpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startFolder_.isValid() && otherFolder_.isValid());
        savedDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(startFolder_.path().toStdString());
    }
    void TearDown() override {
        std::filesystem::current_path(savedDirectory_);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            delete window;
        }
    }
    void PutHelpFileInStartFolder() const {
        ASSERT_TRUE(QFile::copy(PIPPA_TEST_HELP_FILE, startFolder_.filePath("fruits.chm")));
    }
    static QTextBrowser* BrowserOf(void* window) {
        return static_cast<QWidget*>(window)->findChild<QTextBrowser*>("helpBrowser");
    }

    QTemporaryDir startFolder_;
    QTemporaryDir otherFolder_;

private:
    std::filesystem::path savedDirectory_;
};

TEST_F(HtmlHlpTest, MissingLibraryDoesNothingAndIsNeverTriedAgain) {
    PutHelpFileInStartFolder();
    const std::string viewer = otherFolder_.filePath("libpippa_late_viewer.so").toStdString();
    THelpLauncher launcher(viewer);
    EXPECT_FALSE(launcher.LoadAttempted());
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_TRUE(launcher.LoadAttempted());
    // Even once the viewer is there, the failed load is not repeated by this launcher.
    ASSERT_TRUE(std::filesystem::copy_file(PIPPA_TEST_HELP_VIEWER, viewer));
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
}

TEST_F(HtmlHlpTest, LibraryWithoutTheEntryPointDoesNothing) {
    PutHelpFileInStartFolder();
    THelpLauncher launcher("libz.so.1"); // loads, but has no help entry point
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_TRUE(launcher.LoadAttempted());
}

TEST_F(HtmlHlpTest, FirstRequestLoadsOnceAndShowsTheContentsPage) {
    PutHelpFileInStartFolder();
    THelpLauncher launcher(PIPPA_TEST_HELP_VIEWER);
    void* window = launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(static_cast<QWidget*>(window)->isVisible());
    QTextBrowser* browser = BrowserOf(window);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().path(), "/contents.htm");
    EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty());
    EXPECT_EQ(browser->documentTitle(), "Pippavanta Help");

    // A link between pages opens the page inside the viewer.
    emit browser->anchorClicked(QUrl("playing.htm"));
    EXPECT_EQ(browser->source().path(), "/playing.htm");
    EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty());

    // The next request reuses the loaded viewer and its window and goes back to the contents;
    // a page the file lacks leaves the window as it is.
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), window);
    EXPECT_EQ(browser->source().path(), "/contents.htm");
    EXPECT_EQ(launcher.Show(nullptr, "fruits.chm::/nowhere.htm", HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_EQ(browser->source().path(), "/contents.htm");
    EXPECT_TRUE(launcher.LoadAttempted());

    // Esc in the page closes the window.
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(static_cast<QWidget*>(window)->isVisible());
}

TEST_F(HtmlHlpTest, TheFileIsLookedUpFromTheCurrentDirectory) {
    PutHelpFileInStartFolder();
    THelpLauncher launcher(PIPPA_TEST_HELP_VIEWER);
    // Another folder is current (and the test program's folder has no help file): nothing.
    std::filesystem::current_path(otherFolder_.path().toStdString());
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
    // The start folder is current again, as after an Open: the file is found.
    std::filesystem::current_path(startFolder_.path().toStdString());
    EXPECT_NE(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_TRUE(launcher.LoadAttempted());
}

TEST_F(HtmlHlpTest, DamagedFileOrUnknownPageOrCommandShowsNothing) {
    THelpLauncher launcher(PIPPA_TEST_HELP_VIEWER);
    std::ofstream(startFolder_.filePath("broken.chm").toStdString()) << "not a help file";
    PutHelpFileInStartFolder();
    for (const char* topic : {"broken.chm::/contents.htm", "fruits.chm::/nowhere.htm", "missing.chm"}) {
        EXPECT_EQ(launcher.Show(nullptr, topic, HH_DISPLAY_TOPIC, 0), nullptr) << topic;
    }
    constexpr std::uint32_t kOtherCommand = 15;
    EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, kOtherCommand, 0), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// A hostile help file in the folder the game was started from: refused at once, never read
// whole, never laid out.
TEST_F(HtmlHlpTest, HostileHelpFileInTheCurrentFolderIsRefusedAtOnce) {
    THelpLauncher launcher(PIPPA_TEST_HELP_VIEWER);
    const std::string path = startFolder_.filePath("fruits.chm").toStdString();
    const auto nestedPage = [](int depth) {
        std::string page = "<html><body>";
        for (int i = 0; i < depth; ++i) {
            page += "<table><tr><td>";
        }
        page += "deep";
        for (int i = 0; i < depth; ++i) {
            page += "</td></tr></table>";
        }
        return page + "</body></html>";
    };
    const auto writeArchive = [&](const std::string& contents) {
        const std::vector<std::uint8_t> packed =
            PackHelpArchive({{"contents.htm", {contents.begin(), contents.end()}}});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), packed.size());
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a good archive of 20 MiB", [&] { writeArchive("<p>big</p>" + std::string(20 << 20, ' ')); }},
        {"tables nested 200 deep", [&] { writeArchive(nestedPage(200)); }},
        {"tables nested 20 000 deep", [&] { writeArchive(nestedPage(20000)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        c.make();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    // The same page nested as a help page is shows.
    std::filesystem::remove(path);
    writeArchive(nestedPage(8));
    void* window = launcher.Show(nullptr, kHelpTopic, HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(BrowserOf(window)->toPlainText().trimmed(), "deep");
}

TEST(LocateHelpFile, TheInstalledHelpBesideTheProgramComesFirst) {
    QTemporaryDir program;
    QTemporaryDir current;
    ASSERT_TRUE(program.isValid() && current.isValid());
    const std::string programFolder = program.path().toStdString();
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(current.path().toStdString());
    std::ofstream("fruits.chm") << "hostile";
    EXPECT_EQ(LocateHelpFile("fruits.chm", programFolder), "fruits.chm"); // none installed: the current folder
    std::ofstream(programFolder + "/fruits.chm") << "installed";
    EXPECT_EQ(LocateHelpFile("fruits.chm", programFolder), programFolder + "/fruits.chm");
    EXPECT_EQ(LocateHelpFile("./fruits.chm", programFolder), "./fruits.chm"); // a folder given stays
    std::filesystem::current_path(saved);
}

TEST(HelpArchive, PageNestingCountsBlockContainersOnly) {
    const struct {
        const char* page;
        int nesting;
    } cases[] = {
        {"<p>plain</p>", 0},
        {"<TABLE><tr><td><Table></table></TABLE>", 2},
        {"<ul><li>a<li>b<li>c</ul><ul><li>d</ul>", 1}, // unclosed items do not add up
        {"<div><div></div><div><blockquote>x</blockquote></div></div>", 3},
        {"<!-- <div><div><div> --><div>", 1},
        {"</div></div><div>", 1}, // stray end tags never go below the top
        {"<divider><tables>", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpPageNesting(c.page), c.nesting) << c.page;
    }
}

// The viewer opens over the middle of the game's window, but never past the screen's edges:
// on an 800 x 600 screen it is taller than the screen's free area allows.
TEST_F(HtmlHlpTest, ViewerOpensWholeInsideTheScreensAvailableArea) {
    PutHelpFileInStartFolder();
    THelpLauncher launcher(PIPPA_TEST_HELP_VIEWER);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect caller;
    };
    const Case cases[] = {
        {"game centred on the screen", QRect(area.center() - QPoint(332, 279), QSize(664, 559))},
        {"game wider and taller than the screen", QRect(area.topLeft() - QPoint(24, 0), QSize(848, 713))},
        {"game pushed to the bottom-right corner", QRect(area.bottomRight() - QPoint(100, 100), QSize(664, 559))},
        {"game pushed off the top-left corner", QRect(area.topLeft() - QPoint(500, 400), QSize(664, 559))},
    };
    for (const Case& c : cases) {
        QWidget caller(nullptr, Qt::FramelessWindowHint);
        caller.setGeometry(c.caller);
        auto* window = static_cast<QWidget*>(launcher.Show(&caller, kHelpTopic, HH_DISPLAY_TOPIC, 0));
        ASSERT_NE(window, nullptr) << c.what;
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << c.what << ": the viewer stands at " << window->frameGeometry().x() << "," << window->frameGeometry().y()
            << " size " << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        EXPECT_GT(window->height(), area.height() / 2) << c.what << ": the viewer was made needlessly small";
        delete window;
    }
}

TEST(HelpArchive, RoundTripAndDamagedFilesAreRejected) {
    const HelpArchive entries = {{"contents.htm", {'<', 'p', '>'}}, {"images/a.png", {}}, {"x", {0, 255}}};
    const std::vector<std::uint8_t> packed = PackHelpArchive(entries);
    EXPECT_EQ(UnpackHelpArchive(packed), entries);

    std::vector<std::uint8_t> wrongMagic = packed;
    wrongMagic[0] ^= 1;
    std::vector<std::uint8_t> longer = packed;
    longer.push_back(0);
    std::vector<std::uint8_t> hugeCount = packed;
    hugeCount[8] = 0xFF;
    hugeCount[11] = 0xFF;
    for (const auto& bad : {wrongMagic, longer, hugeCount}) {
        EXPECT_FALSE(UnpackHelpArchive(bad).has_value());
    }
    for (std::size_t size = 0; size < packed.size(); ++size) {
        EXPECT_FALSE(UnpackHelpArchive(std::span(packed.data(), size)).has_value()) << size;
    }
}

// Every link and picture of every help page names a page or picture inside the help file,
// and every picture can be shown.
// The About dialog's links that name help pages name pages the help file has.
TEST(HelpFile, HasThePagesTheAboutLinksOpen) {
    const auto archive = UnpackHelpArchive(readBytes(PIPPA_TEST_HELP_FILE));
    ASSERT_TRUE(archive.has_value());
    for (const QString& address : {TfrmAbout::HomepageUrl(), TfrmAbout::ContactUrl()}) {
        const QString page = TfrmAbout::HelpPageOf(address);
        if (!page.isEmpty()) {
            EXPECT_EQ(archive->count(page.toStdString()), 1u) << address.toStdString();
        }
    }
}

TEST(HelpFile, EveryLinkAndPictureIsInside) {
    const auto archive = UnpackHelpArchive(readBytes(PIPPA_TEST_HELP_FILE));
    ASSERT_TRUE(archive.has_value());
    ASSERT_TRUE(archive->count("contents.htm"));
    const QRegularExpression reference(R"((?:href|src)\s*=\s*"([^"#]+)[^"]*")");
    for (const auto& [name, data] : *archive) {
        if (name.ends_with(".png")) {
            EXPECT_FALSE(QImage::fromData(data.data(), static_cast<int>(data.size())).isNull()) << name;
        }
        if (!name.ends_with(".htm")) {
            continue;
        }
        const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data.data()), data.size());
        for (const auto& match : reference.globalMatch(page)) {
            const QString target = match.captured(1);
            if (target.startsWith("http")) {
                continue;
            }
            EXPECT_TRUE(archive->count(target.toStdString())) << name << " names " << target.toStdString();
        }
    }
}

// The toolbar page tells how far Undo reaches back; that is counted here on a real history
// after more changes than it can hold.
TEST(HelpFile, TheToolbarPageNamesHowManyStepsUndoReaches) {
    TListOfImages images;
    images.AddPlainImage(2, 2, 0);
    TListOfLayers scene(&images);
    for (int change = 0; change < 3 * TListOfLayers::kHistorySlotCount; ++change) {
        scene.TakeSnapshot();
        scene.AddLayer(change, 0, 0, dmColorKey, lfMovable);
        scene.CommitSnapshot(true);
    }
    int undos = 0;
    while (scene.CanUndo() && undos < 100) {
        scene.StepHistory(THistoryDirection::Undo);
        ++undos;
    }

    const auto archive = UnpackHelpArchive(readBytes(PIPPA_TEST_HELP_FILE));
    ASSERT_TRUE(archive.has_value() && archive->count("toolbar.htm"));
    const auto& bytes = archive->at("toolbar.htm");
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const QRegularExpressionMatch said = QRegularExpression(R"(up to\s+(\w+)\s+steps)").match(page);
    ASSERT_TRUE(said.hasMatch()) << "the toolbar page does not say how far Undo reaches";
    const QStringList numbers = {"zero",  "one",   "two",  "three", "four",   "five",  "six",
                                 "seven", "eight", "nine", "ten",   "eleven", "twelve"};
    EXPECT_EQ(numbers.indexOf(said.captured(1)), undos) << "the page says " << said.captured(1).toStdString();
}

} // namespace
