// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ParentSettingsKeys.h"
#include "dialogs/SettingsStore.h"

#include "SettingsFixture.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Checks how the parents' settings travel between the JSON settings file and TSettings. Each row
// of one table joins a key's JSON name to a getter for its field, its default, another valid value
// and a number out of range. The first two tests walk the table, one from file text through
// LoadSettings, the other through SaveSettings and back, and the last checks that these keys do
// not depend on the older ones.
struct ParentKey {
    const char* name;
    std::function<std::uint32_t(const TSettings&)> get;
    std::uint32_t byDefault;
    std::uint32_t other;
    // A stored number outside the key's range.
    std::uint32_t outOfRange;
};

// A new row also needs its field set to `other` in the round-trip test, which assigns the fields
// one by one.
const ParentKey kParentKeys[] = {
    {kClickToCarryValue, [](const TSettings& s) { return s.ClickToCarry; }, 0, 1, 2},
    {kSayNameAtPickUpValue, [](const TSettings& s) { return s.SayNameAtPickUp; }, 0, 1, 256},
    {kAskBeforeLostValue, [](const TSettings& s) { return s.AskBeforeLost; }, 0, 1, 2},
    {kKeepLastPictureValue, [](const TSettings& s) { return s.KeepLastPicture; }, 0, 1, 3},
    {kHidePrintButtonValue, [](const TSettings& s) { return s.HidePrintButton; }, 0, 1, 7},
    {kHideCloseButtonValue, [](const TSettings& s) { return s.HideCloseButton; }, 0, 1, 2},
    {kUndoStepsValue, [](const TSettings& s) { return s.UndoSteps; }, 9, 99, 100},
};

class ParentSettingsKeysTest : public SettingsFixture {
protected:
    // The older two values are valid here, so only the key under test can change the outcome.
    // `value` goes in as raw JSON, so a string needs its own quotes.
    void WriteKeyValue(const std::string& name, const std::string& value) {
        WriteSettingsFile("{\"Software\\\\Melvoria\": {\"stnPlaySounds\": 1, \"stnShowHints\": 1, \"" + name +
                          "\": " + value + "}}");
    }
};

TEST_F(ParentSettingsKeysTest, EachKeyReadsItsRangeAndAnythingElseAsTheDefault) {
    for (const ParentKey& key : kParentKeys) {
        SCOPED_TRACE(key.name);
        RemoveSettingsFile();
        TSettings read;
        LoadSettings(read);
        EXPECT_EQ(key.get(read), key.byDefault);

        WriteKeyValue(key.name, std::to_string(key.other));
        LoadSettings(read);
        EXPECT_EQ(key.get(read), key.other);

        // `read` still holds `other` when the first bad value is loaded, so a load that merely
        // skipped the field would be caught.
        for (const std::string& bad : {std::to_string(key.outOfRange), std::string("-1"), std::string("1.5"),
                                       std::string("\"1\""), std::string("true"), std::string("null")}) {
            SCOPED_TRACE(bad);
            WriteKeyValue(key.name, bad);
            LoadSettings(read);
            EXPECT_EQ(key.get(read), key.byDefault);
        }
    }
    // The on/off keys accept 0, so the lower end of the undo steps is checked apart.
    WriteKeyValue(kUndoStepsValue, "0");
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.UndoSteps, kDefaultUndoSteps);
}

TEST_F(ParentSettingsKeysTest, DefaultsAddNoKeyToTheFileAndAChangedValueRoundTrips) {
    SaveSettings(TSettings{});
    const QJsonObject written = ReadKey();
    for (const ParentKey& key : kParentKeys) {
        EXPECT_FALSE(written.contains(key.name)) << key.name;
    }

    TSettings settings;
    settings.ClickToCarry = 1;
    settings.SayNameAtPickUp = 1;
    settings.AskBeforeLost = 1;
    settings.KeepLastPicture = 1;
    settings.HidePrintButton = 1;
    settings.HideCloseButton = 1;
    settings.UndoSteps = 99;
    SaveSettings(settings);
    TSettings read;
    LoadSettings(read);
    for (const ParentKey& key : kParentKeys) {
        EXPECT_EQ(key.get(read), key.other) << key.name;
        EXPECT_EQ(ReadKey().value(key.name).toInteger(), key.other) << key.name;
    }

    // Set back to its default, a key the file holds is written as the default, not dropped.
    SaveSettings(TSettings{});
    for (const ParentKey& key : kParentKeys) {
        // The fallback -1 tells a key that is missing from one written as 0.
        EXPECT_EQ(ReadKey().value(key.name).toInteger(-1), key.byDefault) << key.name;
    }
}

TEST_F(ParentSettingsKeysTest, AParentKeyIsReadWhateverTheOlderValuesHold) {
    // The game's own three values stop at the first that fails; the parents' keys do not.
    WriteSettingsFile("{\"Software\\\\Melvoria\": {\"stnPlaySounds\": \"on\", \"stnAskBeforeLost\": 1}}");
    TSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.PlaySounds, 1);
    // The default is 0, so a 1 can only have come from the file.
    EXPECT_EQ(read.AskBeforeLost, 1);
}

} // namespace
