// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: its parsing, and the windowless export modes of the real program.
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/FileCommands.h"
#include "tests/app/GameFixture.h"
#include "tests/files/FileTestSupport.h"

#include <QProcess>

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
    };
    for (const Case& c : cases) {
        const TCommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.Mode, c.mode) << testing::PrintToString(c.arguments);
        if (c.mode == Mode::ExportPicture || c.mode == Mode::ExportFruit) {
            EXPECT_EQ(parsed.Fruit, c.fruit);
            EXPECT_EQ(parsed.SceneFile, "a.mvs");
            EXPECT_EQ(parsed.OutputFile, "out.bmp");
        }
        if (c.mode == Mode::Invalid) {
            EXPECT_FALSE(parsed.Error.empty());
        }
    }
}

struct RunResult {
    int exitCode = -1;
    QString errorOutput;
};

RunResult RunProgram(const QStringList& arguments) {
    QProcess program;
    // No display is needed: the export modes never make a window.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PIPPA_PROGRAM), arguments);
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
         "Can't create the file", 1},
        {{QStringLiteral("--export-fruit"), scene, QStringLiteral("12"), out}, "FRUIT", 2},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult result = RunProgram(failure.arguments);
        EXPECT_EQ(result.exitCode, failure.exitCode);
        EXPECT_TRUE(result.errorOutput.contains(QString::fromLatin1(failure.message))) << result.errorOutput.toStdString();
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

} // namespace
