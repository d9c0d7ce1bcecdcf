// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ParentSettingsKeys.h"

#include "dialogs/SettingsStore.h"

#include <QJsonValue>

#include <cstdint>
#include <optional>

namespace {

// A whole number from low to high; nothing for anything else.
std::optional<std::uint32_t> readInRange(const QJsonObject& key, const char* name, std::uint32_t low,
                                         std::uint32_t high) {
    const QJsonValue value = key.value(QLatin1String(name));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    constexpr qint64 kNotAnInteger = -1;
    const qint64 number = value.toInteger(kNotAnInteger);
    if (number < static_cast<qint64>(low) || number > static_cast<qint64>(high)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

void readFlag(const QJsonObject& key, const char* name, std::uint8_t& flag) {
    if (const auto value = readInRange(key, name, 0, 1)) {
        flag = static_cast<std::uint8_t>(*value);
    }
}

void writeValue(QJsonObject& key, const char* name, std::uint32_t value, std::uint32_t byDefault) {
    if (value != byDefault || key.contains(QLatin1String(name))) {
        key.insert(QLatin1String(name), static_cast<qint64>(value));
    }
}

} // namespace

void ReadParentKeys(const QJsonObject& key, TSettings& settings) {
    readFlag(key, kClickToCarryValue, settings.ClickToCarry);
    readFlag(key, kSayNameAtPickUpValue, settings.SayNameAtPickUp);
    readFlag(key, kAskBeforeLostValue, settings.AskBeforeLost);
    readFlag(key, kKeepLastPictureValue, settings.KeepLastPicture);
    readFlag(key, kHidePrintButtonValue, settings.HidePrintButton);
    readFlag(key, kHideCloseButtonValue, settings.HideCloseButton);
    if (const auto steps = readInRange(key, kUndoStepsValue, kFewestUndoSteps, kMostUndoSteps)) {
        settings.UndoSteps = *steps;
    }
}

void WriteParentKeys(QJsonObject& key, const TSettings& settings) {
    const TSettings defaults;
    writeValue(key, kClickToCarryValue, settings.ClickToCarry, defaults.ClickToCarry);
    writeValue(key, kSayNameAtPickUpValue, settings.SayNameAtPickUp, defaults.SayNameAtPickUp);
    writeValue(key, kAskBeforeLostValue, settings.AskBeforeLost, defaults.AskBeforeLost);
    writeValue(key, kKeepLastPictureValue, settings.KeepLastPicture, defaults.KeepLastPicture);
    writeValue(key, kHidePrintButtonValue, settings.HidePrintButton, defaults.HidePrintButton);
    writeValue(key, kHideCloseButtonValue, settings.HideCloseButton, defaults.HideCloseButton);
    writeValue(key, kUndoStepsValue, settings.UndoSteps, defaults.UndoSteps);
}
