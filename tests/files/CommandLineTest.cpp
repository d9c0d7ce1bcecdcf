// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: its parsing, and the windowless export modes of the real program.
#include "app/CommandLine.h"
#include "app/FileCommands.h"
#include "app/core/Commands.h"
#include "tests/app/GameFixture.h"
#include "tests/files/FileTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Mode = TCommandLine::TMode;

TEST(CommandLine, ParsesTheModesAndRefusesBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        Mode mode;
        int fruit;
    };
    const Case cases[] = {
        {{}, Mode::Play, 0},
        {{"kids.mvs"}, Mode::Play, 0},
        {{"--help"}, Mode::Help, 0},
        {{"--export-picture", "a.mvs", "4", "out.bmp"}, Mode::ExportPicture, 4},
        {{"--export-fruit", "a.mvs", "10", "out.bmp"}, Mode::ExportFruit, 10},
        {{"--export-fruit", "a.mvs", "0", "out.bmp"}, Mode::Invalid, 0},
        {{"--export-fruit", "a.mvs", "11", "out.bmp"}, Mode::Invalid, 0},
        {{"--export-fruit", "a.mvs", "3x", "out.bmp"}, Mode::Invalid, 0},
        {{"--export-picture", "a.mvs", "3"}, Mode::Invalid, 0},
        {{"--colour"}, Mode::Invalid, 0},
        {{"a.mvs", "b.mvs"}, Mode::Invalid, 0},
        {{"--thumbnail", "a.mvs", "out.bmp", "128"}, Mode::Thumbnail, 0},
        {{"--thumbnail", "a.mvs", "out.bmp", "0"}, Mode::Invalid, 0},
        {{"--thumbnail", "a.mvs", "out.bmp", "big"}, Mode::Invalid, 0},
        {{"--thumbnail", "a.mvs", "out.bmp"}, Mode::Invalid, 0},
        {{"--settings"}, Mode::Settings, 0},
        {{"--settings", "a.mvs"}, Mode::Invalid, 0},
    };
    for (const Case& c : cases) {
        const TCommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.Mode, c.mode) << testing::PrintToString(c.arguments);
        if (c.mode == Mode::ExportPicture || c.mode == Mode::ExportFruit) {
            EXPECT_EQ(parsed.Fruit, c.fruit);
            EXPECT_EQ(parsed.SceneFile, "a.mvs");
            EXPECT_EQ(parsed.OutputFile, "out.bmp");
        }
        if (c.mode == Mode::Thumbnail) {
            EXPECT_EQ(parsed.SceneFile, "a.mvs");
            EXPECT_EQ(parsed.OutputFile, "out.bmp");
            EXPECT_EQ(parsed.ThumbnailSize, 128);
        }
        if (c.mode == Mode::Invalid) {
            EXPECT_FALSE(parsed.Error.empty());
        }
    }
}

TEST(CommandLine, FullScreenStandsBeforeOrAfterTheSceneFileOfAPlainStart) {
    struct Case {
        std::vector<std::string> arguments;
        Mode mode;
        bool fullScreen;
        std::string sceneFile;
    };
    const Case cases[] = {
        {{"--fullscreen"}, Mode::Play, true, ""},
        {{"--fullscreen", "kids.mvs"}, Mode::Play, true, "kids.mvs"},
        {{"kids.mvs", "--fullscreen"}, Mode::Play, true, "kids.mvs"},
        {{"kids.mvs"}, Mode::Play, false, "kids.mvs"},
        {{"--fullscreen", "a.mvs", "b.mvs"}, Mode::Invalid, false, ""},
        {{"--fullscreen", "--colour"}, Mode::Invalid, false, ""},
    };
    for (const Case& c : cases) {
        const TCommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.Mode, c.mode) << testing::PrintToString(c.arguments);
        if (c.mode == Mode::Play) {
            EXPECT_EQ(parsed.FullScreen, c.fullScreen) << testing::PrintToString(c.arguments);
            EXPECT_EQ(parsed.SceneFile, c.sceneFile);
        }
    }
}

TEST(CommandLine, ClickToCarryStandsAnywhereInAPlainStart) {
    const std::vector<std::string> cases[] = {
        {"--click-to-carry"}, {"--click-to-carry", "kids.mvs"}, {"kids.mvs", "--click-to-carry", "--fullscreen"}};
    for (const auto& arguments : cases) {
        const TCommandLine parsed = ParseCommandLine(arguments);
        EXPECT_EQ(parsed.Mode, Mode::Play) << testing::PrintToString(arguments);
        EXPECT_TRUE(parsed.ClickToCarry) << testing::PrintToString(arguments);
    }
    EXPECT_FALSE(ParseCommandLine({"kids.mvs"}).ClickToCarry);
    EXPECT_EQ(ParseCommandLine({"--click-to-carry", "a.mvs", "b.mvs"}).Mode, Mode::Invalid);
}

TEST(CommandLine, AnExportNamedPngInAnyCaseWritesPng) {
    struct Case {
        const char* output;
        TPictureFormat format;
    };
    const Case cases[] = {{"out.png", TPictureFormat::Png},
                          {"OUT.PnG", TPictureFormat::Png},
                          {"out.bmp", TPictureFormat::Bmp},
                          {"png", TPictureFormat::Bmp},
                          {"out.png.bmp", TPictureFormat::Bmp}};
    for (const Case& c : cases) {
        for (const char* mode : {"--export-picture", "--export-fruit"}) {
            EXPECT_EQ(ParseCommandLine({mode, "a.mvs", "1", c.output}).Format, c.format) << mode << " " << c.output;
        }
    }
}

TEST(CommandLine, TheToolkitsOwnOptionsAreLeftToTheToolkit) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"-platform", "xcb", "a.mvs"}, {"a.mvs"}},
        {{"--platform", "offscreen", "-reverse", "a.mvs"}, {"a.mvs"}},
        {{"-style=fusion", "-display", ":1", "--export-picture", "a.mvs", "1", "o.bmp"},
         {"--export-picture", "a.mvs", "1", "o.bmp"}},
        {{"--colour", "a.mvs"}, {"--colour", "a.mvs"}},
        {{"a.mvs", "b.mvs"}, {"a.mvs", "b.mvs"}},
        {{"-", "-h"}, {"-", "-h"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutToolkitOptions(c.arguments), c.left) << testing::PrintToString(c.arguments);
    }
}

struct RunResult {
    int exitCode = -1;
    QString errorOutput;
};

RunResult RunProgram(const QStringList& arguments, const QString& executable = QStringLiteral(PIPPA_PROGRAM)) {
    QProcess program;
    // No display is needed: the export modes never make a window.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(executable, arguments);
    program.waitForFinished(60000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardError())};
}

class CommandLineExport : public GameFixture {
protected:
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

TEST_F(CommandLineExport, WritesTheChosenFruitAsSaveWouldAndReportsFailures) {
    // Parts on the pumpkin, saved at full scale.
    const QSize fullScale(1024, 768);
    ASSERT_DOUBLE_EQ(game->Pictures.ImageStore.ScaleFactor, 1.0) << fullScale.width();
    RunCommand(*form, 4, findKind(*scene().ButtonLayers, 4));
    active().AddLayer(250, 300, game->Pictures.FirstPaletteImage + 2, dmColorKey, lfMovable);
    const QString scene = Path("pumpkin.mvs");
    ASSERT_TRUE(SaveAs(*game, scene.toStdString(), ftSceneFile));
    const QString viaWindow = Path("window.bmp");
    ASSERT_TRUE(SaveAs(*game, viaWindow.toStdString(), ftFruitOnly));

    const QString viaCommandLine = Path("command-line.bmp");
    const RunResult fruit = RunProgram({QStringLiteral("--export-fruit"), scene, QStringLiteral("4"), viaCommandLine});
    EXPECT_EQ(fruit.exitCode, 0) << fruit.errorOutput.toStdString();
    EXPECT_EQ(ReadFileBytes(viaCommandLine.toStdString()), ReadFileBytes(viaWindow.toStdString()));

    // An output name ending in .png, in any case, gives the same pixels as PNG.
    const QString fruitPng = Path("command-line.PNG");
    ASSERT_EQ(RunProgram({QStringLiteral("--export-fruit"), scene, QStringLiteral("4"), fruitPng}).exitCode, 0);
    const QImage decoded(fruitPng, "PNG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), QImage(viaWindow).convertToFormat(QImage::Format_RGB32));

    const QString whole = Path("whole.bmp");
    EXPECT_EQ(RunProgram({QStringLiteral("--export-picture"), scene, QStringLiteral("4"), whole}).exitCode, 0);
    const BmpHeader header = ReadBmpHeader(ReadFileBytes(whole.toStdString()));
    EXPECT_EQ(header.Width, 592);
    EXPECT_EQ(header.Height, 673);
    EXPECT_EQ(header.DataOffset, 64);

    struct Failure {
        QStringList arguments;
        const char* message;
        int exitCode;
    };
    WriteFileBytes(Path("damaged.mvs").toStdString(), {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'});
    WriteFileBytes(Path("empty.mvs").toStdString(), {});
    const QString out = Path("never.bmp");
    const Failure failures[] = {
        {{QStringLiteral("--export-picture"), Path("missing.mvs"), QStringLiteral("1"), out}, "Can't open the file", 1},
        {{QStringLiteral("--export-picture"), Path("empty.mvs"), QStringLiteral("1"), out}, "Can't open the file", 1},
        {{QStringLiteral("--export-fruit"), Path("damaged.mvs"), QStringLiteral("1"), out}, "", 1},
        {{QStringLiteral("--export-fruit"), scene, QStringLiteral("1"), Path("no/such/folder.bmp")},
         "Can't create the file",
         1},
        {{QStringLiteral("--export-fruit"), scene, QStringLiteral("12"), out}, "FRUIT", 2},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult result = RunProgram(failure.arguments);
        EXPECT_EQ(result.exitCode, failure.exitCode);
        EXPECT_TRUE(result.errorOutput.contains(QString::fromLatin1(failure.message)))
            << result.errorOutput.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(CommandLineHelp, ListsTheModes) {
    QProcess program;
    program.start(QStringLiteral(PIPPA_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString text = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("--export-picture")));
    EXPECT_TRUE(text.contains(QStringLiteral("--export-fruit")));
}

TEST_F(CommandLineExport, ThumbnailsShowTheFirstFruitWithPartsFittedIntoTheSquare) {
    const std::int32_t first = game->Pictures.FirstPaletteImage;
    const QString bare = Path("bare.mvs");
    ASSERT_TRUE(SaveAs(*game, bare.toStdString(), ftSceneFile));
    game->Scene.Scene(7).AddLayer(250, 300, first + 2, dmColorKey, lfMovable);
    game->Scene.Scene(2).AddLayer(260, 320, first + 5, dmColorKey, lfMovable);
    const QString dressed = Path("dressed.mvs");
    ASSERT_TRUE(SaveAs(*game, dressed.toStdString(), ftSceneFile));

    struct Case {
        QString scene;
        int size;
        int fruit;
        QSize expected;
    };
    const Case cases[] = {
        {bare, 128, kStartFruit, QSize(112, 128)},
        {dressed, 128, 2, QSize(112, 128)},
        {dressed, 48, 2, QSize(42, 48)},
        {dressed, 1000, 2, QSize(592, 673)}, // never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString thumbnail = Path("thumbnail.png");
        QFile::remove(thumbnail);
        const RunResult run = RunProgram({QStringLiteral("--thumbnail"), c.scene, thumbnail, QString::number(c.size)});
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
        const QImage written(thumbnail, "PNG");
        ASSERT_EQ(written.size(), c.expected);
        EXPECT_FALSE(written.hasAlphaChannel());

        // The whole picture of that fruit, as the export writes it, brought to the same size.
        const QString whole = Path("whole.png");
        ASSERT_EQ(RunProgram({QStringLiteral("--export-picture"), c.scene, QString::number(c.fruit), whole}).exitCode,
                  0);
        QImage expected = QImage(whole, "PNG");
        if (expected.size() != c.expected) {
            expected = expected.scaled(c.size, c.size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }

    WriteFileBytes(Path("damaged.mvs").toStdString(), {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'});
    const QString never = Path("never.png");
    const struct {
        QStringList arguments;
        int exitCode;
    } failures[] = {
        {{QStringLiteral("--thumbnail"), Path("damaged.mvs"), never, QStringLiteral("128")}, 1},
        {{QStringLiteral("--thumbnail"), Path("missing.mvs"), never, QStringLiteral("128")}, 1},
        {{QStringLiteral("--thumbnail"), dressed, never, QStringLiteral("0")}, 2},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(RunProgram(failure.arguments).exitCode, failure.exitCode);
        EXPECT_FALSE(QFile::exists(never));
    }
}

TEST_F(CommandLineExport, AnOutputThatIsTheSceneFileItselfIsRefusedAndTheSceneKept) {
    active().AddLayer(250, 300, game->Pictures.FirstPaletteImage, dmColorKey, lfMovable);
    const QString scene = Path("same.mvs");
    ASSERT_TRUE(SaveAs(*game, scene.toStdString(), ftSceneFile));
    const std::vector<std::uint8_t> saved = ReadFileBytes(scene.toStdString());
    const QString symbolic = Path("picture.bmp");
    const QString hard = Path("thumbnail.png");
    fs::create_symlink(scene.toStdString(), symbolic.toStdString());
    fs::create_hard_link(scene.toStdString(), hard.toStdString());

    const QStringList refused[] = {
        {QStringLiteral("--export-picture"), scene, QStringLiteral("1"), scene},
        {QStringLiteral("--export-fruit"), scene, QStringLiteral("3"), symbolic},
        {QStringLiteral("--export-picture"), symbolic, QStringLiteral("3"), Path("./same.mvs")},
        {QStringLiteral("--thumbnail"), scene, hard, QStringLiteral("128")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("is the scene file itself")))
            << result.errorOutput.toStdString();
        EXPECT_EQ(ReadFileBytes(scene.toStdString()), saved);
        EXPECT_TRUE(fs::is_symlink(symbolic.toStdString()));
    }
}

TEST(CommandLineWithoutDisplay, BadArgumentsPrintTheUsageInsteadOfAborting) {
    const QStringList cases[] = {
        {QStringLiteral("--colour")},
        {QStringLiteral("a.mvs"), QStringLiteral("b.mvs")},
        {QStringLiteral("-reverse"), QStringLiteral("--colour"), QStringLiteral("a.mvs")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult result = RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.errorOutput.contains(QStringLiteral("Usage: pippavanta")))
            << result.errorOutput.toStdString();
    }
}

// The name's bytes are not UTF-8 (Latin-1 "é"); the file must open by exactly those bytes.
TEST_F(CommandLineExport, ASceneFileWhoseNameIsNotUtf8OpensInTheWindow) {
    RunCommand(*form, 4, findKind(*scene().ButtonLayers, 4));
    active().AddLayer(250, 300, game->Pictures.FirstPaletteImage + 2, dmColorKey, lfMovable);
    const auto placed = LayerRecords(active());
    const std::string name = folder.path().toStdString() + "/caf\xe9.mvs";
    ASSERT_TRUE(SaveAs(*game, name, ftSceneFile));
    ASSERT_TRUE(fs::exists(name));

    StartOn(1024, 768);
    OpenSceneFileAtStart(*game, *form, name);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;
    EXPECT_EQ(LayerRecords(game->Scene.Scene(4)), placed);
    EXPECT_EQ(game->Settings.LastDirectory, folder.path().toStdString() + "/");
}

// The installed entry's command line, run as a file manager runs it: %i, %o and %s each become
// one argument, whatever spaces the names hold, and the program is the one on the PATH.
TEST_F(CommandLineExport, TheThumbnailerEntryRunsAsAFileManagerRunsIt) {
    QFile entry(QStringLiteral(PIPPA_THUMBNAILER));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList command;
    QString types;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("Exec=")) {
            command = QString::fromUtf8(line.mid(5)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (line.startsWith("MimeType=")) {
            types = QString::fromUtf8(line.mid(9));
        }
    }
    EXPECT_TRUE(types.split(QLatin1Char(';')).contains(QStringLiteral("application/x-pippavanta-scene")))
        << types.toStdString();
    ASSERT_FALSE(command.isEmpty());

    RunCommand(*form, 5, findKind(*scene().ButtonLayers, 5));
    active().AddLayer(250, 300, game->Pictures.FirstPaletteImage + 2, dmColorKey, lfMovable);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("my scenes")));
    const QString sceneFile = Path("my scenes/a party.mvs");
    ASSERT_TRUE(SaveAs(*game, sceneFile.toStdString(), ftSceneFile));
    const QString thumbnail = Path("my scenes/a party.png");
    const QString expected = Path("whole.png");
    ASSERT_TRUE(ExportPicture(*game, expected.toStdString(), TPictureFormat::Png));

    const QString programFolder = QFileInfo(QStringLiteral(PIPPA_PROGRAM)).absolutePath();
    const QString executable = QStandardPaths::findExecutable(command.takeFirst(), {programFolder});
    ASSERT_FALSE(executable.isEmpty()) << "the entry names the program by a name found on the PATH";
    command.replaceInStrings(QStringLiteral("%i"), sceneFile)
        .replaceInStrings(QStringLiteral("%o"), thumbnail)
        .replaceInStrings(QStringLiteral("%s"), QStringLiteral("256"));
    const RunResult run = RunProgram(command, executable);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    const QImage written(thumbnail, "PNG");
    EXPECT_EQ(written.size(), QSize(225, 256));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
              QImage(expected, "PNG")
                  .scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32))
        << "the peach with its part";
}

} // namespace
