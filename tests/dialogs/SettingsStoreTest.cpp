// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SettingsStore.h"

#include "SettingsFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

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

class SettingsStoreTest : public SettingsFixture {};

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

} // namespace
