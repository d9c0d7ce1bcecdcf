// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr const char* kKeyName = "Software\\Melvoria";
constexpr const char* kDirectoryValue = "stnDirectory";
constexpr const char* kPlaySoundsValue = "stnPlaySounds";
constexpr const char* kShowHintsValue = "stnShowHints";
constexpr const char* kVendorFolder = "Melvoria";
constexpr const char* kFileName = "settings.json";
constexpr qint64 kLargestDword = 0xFFFFFFFFLL;
constexpr unsigned kLowestByteMask = 0xFFU;

QString configHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

QString settingsPath() {
    return configHome() + QLatin1Char('/') + QLatin1String(kVendorFolder) + QLatin1Char('/') + QLatin1String(kFileName);
}

// The whole file as a JSON object; nothing for a missing, empty or damaged file, which the
// reader treats like a missing key and the writer replaces.
std::optional<QJsonObject> readDocument() {
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// A 32-bit unsigned value; nothing when it is missing or holds anything else.
std::optional<std::uint32_t> readDword(const QJsonObject& key, const char* name) {
    const QJsonValue value = key.value(QLatin1String(name));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // toInteger answers the fallback for numbers with a fraction or outside 64 bits.
    constexpr qint64 kNotAnInteger = -1;
    const qint64 number = value.toInteger(kNotAnInteger);
    if (number < 0 || number > kLargestDword) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::uint8_t lowestByte(std::uint32_t number) {
    return static_cast<std::uint8_t>(number & kLowestByteMask);
}

bool somethingExistsAt(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

std::string currentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

// Reads the values in their fixed order; the first one that fails ends the read and leaves
// the later ones at what they hold.
void readKey(const QJsonObject& key, TSettings& settings) {
    const auto playSounds = readDword(key, kPlaySoundsValue);
    if (!playSounds) {
        return;
    }
    settings.PlaySounds = lowestByte(*playSounds);

    const auto showHints = readDword(key, kShowHintsValue);
    if (!showHints) {
        return;
    }
    settings.ShowHints = lowestByte(*showHints);

    const QJsonValue directory = key.value(QLatin1String(kDirectoryValue));
    if (directory.isUndefined()) {
        settings.LastDirectory.clear();
    } else if (directory.isString()) {
        settings.LastDirectory = directory.toString().toStdString();
    }
}

} // namespace

std::string SettingsFilePath() {
    return settingsPath().toStdString();
}

void LoadSettings(TSettings& settings) {
    settings = TSettings{};
    if (const auto document = readDocument()) {
        const QJsonValue key = document->value(QLatin1String(kKeyName));
        if (key.isObject()) {
            readKey(key.toObject(), settings);
        }
    }
    if (settings.LastDirectory.empty() || !somethingExistsAt(settings.LastDirectory)) {
        settings.LastDirectory = currentDirectory();
    }
}

void SaveSettings(const TSettings& settings) {
    QJsonObject document = readDocument().value_or(QJsonObject{});
    QJsonObject key = document.value(QLatin1String(kKeyName)).toObject();
    key.insert(QLatin1String(kDirectoryValue), QString::fromStdString(settings.LastDirectory));
    key.insert(QLatin1String(kPlaySoundsValue), static_cast<qint64>(settings.PlaySounds));
    key.insert(QLatin1String(kShowHintsValue), static_cast<qint64>(settings.ShowHints));
    document.insert(QLatin1String(kKeyName), key);

    // Every failure here is silent by design: the game goes on with the values in memory.
    const QString path = settingsPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(QJsonDocument(document).toJson(QJsonDocument::Indented));
    file.commit();
}
