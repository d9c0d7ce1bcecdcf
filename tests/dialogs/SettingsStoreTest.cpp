// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SettingsStore.h"

#include "SettingsFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// What a read should give; an empty folder stands for the current directory.
struct ReadCase {
    const char* name;
    std::optional<std::string> fileText; // nothing: no file at all
    int playSounds;
    int showHints;
    bool folderFromFile;
};

class SettingsStoreTest : public SettingsFixture {
public:
    void MakeLinkToZero() const { std::filesystem::create_symlink("/dev/zero", SettingsFile()); }
    void MakePipe() const { ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0); }
    void MakeHugeFile() const {
        WriteSettingsFile("{}");
        std::filesystem::resize_file(SettingsFile(), std::uintmax_t{2} << 20);
    }
    static std::optional<std::string> ReadSettingsFileAt(const std::string& configHome) {
        std::ifstream in(configHome + "/Melvoria/settings.json", std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(SettingsStoreTest, LoadSettings_ReadsInOrderAndStopsAtFirstFailure) {
    const std::string folder = ExistingFolder();
    const std::string dir = "\"stnDirectory\": \"" + folder + "\"";
    const auto key = [](const std::string& values) { return "{\"Software\\\\Melvoria\": {" + values + "}}"; };
    const ReadCase cases[] = {
        {"no file", std::nullopt, 1, 1, false},
        {"empty file", "", 1, 1, false},
        {"damaged file", "{\"Software\\\\Melvoria\": {\"stnPlaySounds\": 0,", 1, 1, false},
        {"not an object", "[1, 2]", 1, 1, false},
        {"key not an object", "{\"Software\\\\Melvoria\": 5}", 1, 1, false},
        {"other key only", "{\"Software\\\\Other\": {\"stnPlaySounds\": 0}}", 1, 1, false},
        {"all three", key("\"stnPlaySounds\": 0, \"stnShowHints\": 0, " + dir), 0, 0, true},
        {"sounds missing stops everything", key("\"stnShowHints\": 0, " + dir), 1, 1, false},
        {"hints missing keeps sounds", key("\"stnPlaySounds\": 0, " + dir), 0, 1, false},
        {"sounds as a string", key("\"stnPlaySounds\": \"0\", \"stnShowHints\": 0, " + dir), 1, 1, false},
        {"sounds as a boolean", key("\"stnPlaySounds\": false, \"stnShowHints\": 0, " + dir), 1, 1, false},
        {"sounds with a fraction", key("\"stnPlaySounds\": 0.5, \"stnShowHints\": 0, " + dir), 1, 1, false},
        {"sounds negative", key("\"stnPlaySounds\": -1, \"stnShowHints\": 0, " + dir), 1, 1, false},
        {"sounds above 32 bits", key("\"stnPlaySounds\": 4294967296, \"stnShowHints\": 0, " + dir), 1, 1, false},
        {"hints 256 is off", key("\"stnPlaySounds\": 1, \"stnShowHints\": 256, " + dir), 1, 0, true},
        {"hints 2 is kept as 2", key("\"stnPlaySounds\": 1, \"stnShowHints\": 2, " + dir), 1, 2, true},
        {"largest 32-bit number", key("\"stnPlaySounds\": 4294967295, \"stnShowHints\": 0, " + dir), 255, 0, true},
        {"folder missing", key("\"stnPlaySounds\": 0, \"stnShowHints\": 0"), 0, 0, false},
        {"folder empty", key("\"stnPlaySounds\": 0, \"stnShowHints\": 0, \"stnDirectory\": \"\""), 0, 0, false},
        {"folder of wrong type", key("\"stnPlaySounds\": 0, \"stnShowHints\": 0, \"stnDirectory\": 7"), 0, 0, false},
        {"folder vanished",
         key("\"stnPlaySounds\": 0, \"stnShowHints\": 0, \"stnDirectory\": \"" + folder + "/gone/\""), 0, 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveSettingsFile();
        if (c.fileText) {
            WriteSettingsFile(*c.fileText);
        }
        TSettings settings;
        settings.PlaySounds = 7;
        settings.LastDirectory = "stale";
        LoadSettings(settings);
        EXPECT_EQ(settings.PlaySounds, c.playSounds);
        EXPECT_EQ(settings.ShowHints, c.showHints);
        EXPECT_EQ(settings.LastDirectory, c.folderFromFile ? folder : CurrentDirectory());
        // Reading never writes: a missing file stays missing, a damaged one stays as it was.
        EXPECT_EQ(ReadSettingsFile(), c.fileText);
    }
}

TEST_F(SettingsStoreTest, LoadSettings_AcceptsAFolderThatNamesAFile) {
    const std::string file = ExistingFolder() + "/note.txt";
    std::ofstream(file) << "x";
    TSettings written;
    written.LastDirectory = file;
    SaveSettings(written);
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.LastDirectory, file);
}

TEST_F(SettingsStoreTest, SaveSettings_WritesAllThreeValuesWithTheirTypes) {
    TSettings settings;
    settings.PlaySounds = 0;
    settings.ShowHints = 2; // a value read from the file goes back unchanged
    settings.LastDirectory = ExistingFolder() + "/";
    SaveSettings(settings);

    const QJsonObject key = ReadKey();
    ASSERT_TRUE(key.value("stnDirectory").isString());
    EXPECT_EQ(key.value("stnDirectory").toString().toStdString(), settings.LastDirectory);
    EXPECT_EQ(key.value("stnPlaySounds").toVariant().typeId(), QMetaType::LongLong);
    EXPECT_EQ(key.value("stnPlaySounds").toInteger(), 0);
    EXPECT_EQ(key.value("stnShowHints").toInteger(), 2);

    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.PlaySounds, 0);
    EXPECT_EQ(read.ShowHints, 2);
    EXPECT_EQ(read.LastDirectory, settings.LastDirectory);
}

TEST_F(SettingsStoreTest, SaveSettings_ReplacesADamagedFileAndKeepsOtherKeysOfAGoodOne) {
    WriteSettingsFile("\x01\x02 not json");
    SaveSettings(TSettings{});
    EXPECT_EQ(ReadKey().value("stnPlaySounds").toInteger(), 1);

    WriteSettingsFile("{\"Other\": {\"a\": 1}, \"Software\\\\Melvoria\": {\"extra\": \"kept\", \"stnShowHints\": 9}}");
    TSettings settings;
    settings.ShowHints = 0;
    SaveSettings(settings);
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(*ReadSettingsFile())).object();
    EXPECT_EQ(document.value("Other").toObject().value("a").toInteger(), 1);
    EXPECT_EQ(ReadKey().value("extra").toString(), "kept");
    EXPECT_EQ(ReadKey().value("stnShowHints").toInteger(), 0);
    // The file was renamed into place: no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SettingsFolder()), {}), 1);
}

TEST_F(SettingsStoreTest, SaveSettings_FailsSilentlyWhereNothingCanBeWritten) {
    // The configuration folder is a plain file, so the Melvoria folder cannot be made.
    const std::string blocked = ExistingFolder() + "/blocked";
    std::ofstream(blocked) << "x";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(blocked));
    SaveSettings(TSettings{});
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.PlaySounds, 1);
    EXPECT_EQ(read.LastDirectory, CurrentDirectory());
}

TEST_F(SettingsStoreTest, SettingsFilePath_FollowsXdgConfigHomeOrFallsBackToHome) {
    EXPECT_EQ(SettingsFilePath(), ConfigHome() + "/Melvoria/settings.json");
    qputenv("XDG_CONFIG_HOME", "");
    qputenv("HOME", QByteArray::fromStdString(ExistingFolder()));
    EXPECT_EQ(SettingsFilePath(), ExistingFolder() + "/.config/Melvoria/settings.json");
}

TEST_F(SettingsStoreTest, SettingsFilePath_IgnoresARelativeConfigHomeAndNeedsAHome) {
    const struct {
        const char* name;
        std::optional<std::string> configHome; // nothing: unset
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"relative config home", "relative/config", ExistingFolder(),
         ExistingFolder() + "/.config/Melvoria/settings.json"},
        {"no home, no config home", std::nullopt, std::nullopt, ""},
        {"empty home", "", "", ""},
        {"relative config home and no home", "cfg", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.configHome ? qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(*c.configHome))
                     : qunsetenv("XDG_CONFIG_HOME");
        c.home ? qputenv("HOME", QByteArray::fromStdString(*c.home)) : qunsetenv("HOME");
        EXPECT_EQ(SettingsFilePath(), c.expected);
    }
}

TEST_F(SettingsStoreTest, SaveSettings_WritesNothingWithoutAHomeFolder) {
    // Started from a scratch folder, so that a write relative to it would show up there.
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(ExistingFolder());
    const bool rootHadSettings = std::filesystem::exists("/.config/Melvoria/settings.json");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    TSettings settings;
    settings.PlaySounds = 0;
    SaveSettings(settings);
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.PlaySounds, 1);
    EXPECT_TRUE(std::filesystem::is_empty(ExistingFolder()));
    if (!rootHadSettings) {
        EXPECT_FALSE(std::filesystem::exists("/.config/Melvoria/settings.json"));
    }
    std::filesystem::current_path(saved);
}

// A settings file that is there but cannot be read whole reads as the defaults, at once,
// and is never replaced: its other keys would be lost.
TEST_F(SettingsStoreTest, UnreadableSettingsFileGivesTheDefaultsAndIsKept) {
    const std::string kept = "{\"Software\\\\Melvoria\": {\"stnPlaySounds\": 0, \"stnShowHints\": 0}}";
    const struct {
        const char* name;
        void (SettingsStoreTest::*make)() const;
    } cases[] = {
        {"link to an endless device", &SettingsStoreTest::MakeLinkToZero},
        {"pipe", &SettingsStoreTest::MakePipe},
        {"longer than any settings", &SettingsStoreTest::MakeHugeFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(SettingsFolder());
        std::filesystem::create_directories(SettingsFolder());
        (this->*c.make)();
        struct stat before {};
        ASSERT_EQ(::lstat(SettingsFile().c_str(), &before), 0);
        TSettings read;
        LoadSettings(read);
        EXPECT_EQ(read.PlaySounds, 1);
        EXPECT_EQ(read.ShowHints, 1);
        TSettings changed;
        changed.PlaySounds = 0;
        changed.LastDirectory = ExistingFolder();
        SaveSettings(changed);
        struct stat after {};
        ASSERT_EQ(::lstat(SettingsFile().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }

    // A file the user may write but not read.
    WriteSettingsFile(kept);
    ::chmod(SettingsFile().c_str(), 0200);
    auto saveWithoutReading = [&] {
        if (::access(SettingsFile().c_str(), R_OK) == 0) {
            return 2;
        }
        TSettings read;
        LoadSettings(read);
        SaveSettings(TSettings{});
        return read.PlaySounds == 1 && read.ShowHints == 1 ? 0 : 1;
    };
    if (::geteuid() == 0) {
        // Root reads anything: the save runs as another user who owns the folders.
        for (const std::string& path : {ConfigHome(), SettingsFolder(), SettingsFile()}) {
            ASSERT_EQ(::chown(path.c_str(), kTestUserId, kTestUserId), 0);
        }
        EXPECT_EQ(RunAsUser(kTestUserId, saveWithoutReading), 0);
    } else {
        EXPECT_EQ(saveWithoutReading(), 0);
    }
    ::chmod(SettingsFile().c_str(), 0600);
    EXPECT_EQ(ReadSettingsFile(), kept);
}

// A disk that fills up under the save leaves the old settings exactly as they were.
TEST_F(SettingsStoreTest, SaveSettings_OnAFullDiskKeepsTheOldFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a tiny file system that can be filled";
    }
    const std::string disk = ExistingFolder() + "/disk";
    std::filesystem::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(disk));
    TSettings first;
    first.PlaySounds = 0;
    first.LastDirectory = ExistingFolder();
    SaveSettings(first);
    const auto old = ReadSettingsFileAt(disk);
    ASSERT_TRUE(old.has_value());
    {
        // Fill every free block.
        std::ofstream filler(disk + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    TSettings second = first;
    second.PlaySounds = 1;
    second.LastDirectory = ExistingFolder() + "/" + std::string(200, 'd');
    SaveSettings(second);
    EXPECT_EQ(ReadSettingsFileAt(disk), old);
    const auto leftover = std::distance(std::filesystem::directory_iterator(disk + "/Melvoria"), {});
    ::umount2(disk.c_str(), MNT_DETACH);
    EXPECT_EQ(leftover, 1);
}

} // namespace

namespace {

// The size of the screen last filled is read only as a pair of screen-sized numbers, and is
// written only once known, so a file without it keeps exactly its values.
TEST_F(SettingsStoreTest, TheFilledScreensSizeIsReadOnlyAsAPairWithinAScreensSize) {
    struct Case {
        const char* sizeKeys;
        std::uint32_t width;
        std::uint32_t height;
    };
    for (const Case c :
         {Case{R"("stnScreenWidth": 1920, "stnScreenHeight": 1080)", 1920, 1080},
          Case{R"("stnScreenWidth": 1920)", 0, 0}, Case{R"("stnScreenWidth": 0, "stnScreenHeight": 1080)", 0, 0},
          Case{R"("stnScreenWidth": 100000, "stnScreenHeight": 1080)", 0, 0},
          Case{R"("stnScreenWidth": "1920", "stnScreenHeight": 1080)", 0, 0},
          Case{R"("stnScreenWidth": 8192, "stnScreenHeight": 8193)", 0, 0}}) {
        WriteSettingsFile(std::string(R"({"Software\\Melvoria": {"stnPlaySounds": 1, "stnShowHints": 1, )") +
                          c.sizeKeys + "}}");
        TSettings read;
        LoadSettings(read);
        EXPECT_EQ(read.FullScreenWidth, c.width) << c.sizeKeys;
        EXPECT_EQ(read.FullScreenHeight, c.height) << c.sizeKeys;
    }

    WriteSettingsFile(R"({"Software\\Melvoria": {"stnPlaySounds": 1, "stnShowHints": 1}})");
    TSettings settings;
    LoadSettings(settings);
    SaveSettings(settings);
    EXPECT_FALSE(ReadKey().contains("stnScreenWidth"));
    EXPECT_FALSE(RememberFullScreenSize(settings, 0, 1080));
    EXPECT_TRUE(RememberFullScreenSize(settings, 3840, 2160));
    EXPECT_FALSE(RememberFullScreenSize(settings, 3840, 2160)) << "the same size again is no change";
    SaveSettings(settings);
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(std::pair(read.FullScreenWidth, read.FullScreenHeight), std::pair(3840U, 2160U));
}

// The store reads files of up to 1 MiB; a rewrite must never make one it would refuse. A
// file just at the limit, long from a key the game does not know, is rewritten compactly and
// read back with that key; one whose rewrite cannot fit even so is left exactly as it was.
TEST_F(SettingsStoreTest, SaveSettings_NeverWritesAFileLongerThanAReadTakes) {
    constexpr std::size_t kReadLimit = std::size_t{1} << 20;
    const auto compactFileAtTheLimit = [&](const std::string& folder) {
        QJsonObject key{{"stnPlaySounds", 1}, {"stnShowHints", 1}, {"stnDirectory", QString::fromStdString(folder)}};
        const auto compact = [&] {
            return QJsonDocument(QJsonObject{{"Software\\Melvoria", key}}).toJson(QJsonDocument::Compact);
        };
        key.insert("padding", QString());
        key.insert("padding", QString(static_cast<qsizetype>(kReadLimit) - compact().size(), QLatin1Char('x')));
        EXPECT_EQ(compact().size(), static_cast<qsizetype>(kReadLimit));
        return compact().toStdString();
    };

    // A short file stays indented, as a person reading it expects.
    TSettings settings;
    settings.LastDirectory = ExistingFolder();
    SaveSettings(settings);
    EXPECT_NE(ReadSettingsFile()->find("\n        \"stnPlaySounds\": 1"), std::string::npos);

    WriteSettingsFile(compactFileAtTheLimit(ExistingFolder()));
    const QJsonValue padding = ReadKey().value("padding");
    settings.ShowHints = 0;
    SaveSettings(settings);
    EXPECT_LE(ReadSettingsFile()->size(), kReadLimit);
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.ShowHints, 0) << "the rewritten file is read";
    EXPECT_EQ(ReadKey().value("padding"), padding) << "the unknown key is kept whole";

    // A longer folder name would push even the compact form past the limit.
    const std::string atTheLimit = compactFileAtTheLimit(ExistingFolder());
    WriteSettingsFile(atTheLimit);
    const std::string longer = ExistingFolder() + "/longer";
    std::filesystem::create_directory(longer);
    settings.LastDirectory = longer;
    SaveSettings(settings);
    EXPECT_EQ(ReadSettingsFile(), atTheLimit);
    LoadSettings(read);
    EXPECT_EQ(read.LastDirectory, ExistingFolder());
}

} // namespace
