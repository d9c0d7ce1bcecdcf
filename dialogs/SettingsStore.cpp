// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SettingsStore.h"
#include "dialogs/ParentSettingsKeys.h"
#include "dialogs/UserFolder.h"
#include "platform/FileRead.h"
#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

namespace {

constexpr const char* kKeyName = "Software\\Melvoria";
constexpr const char* kDirectoryValue = "stnDirectory";
constexpr const char* kPlaySoundsValue = "stnPlaySounds";
constexpr const char* kShowHintsValue = "stnShowHints";
constexpr const char* kFullScreenValue = "stnFullScreen";
constexpr const char* kScreenWidthValue = "stnScreenWidth";
constexpr const char* kScreenHeightValue = "stnScreenHeight";
// No screen is larger; a larger stored size is not a screen's, and would have the start make
// pictures for it.
constexpr std::int64_t kLargestScreenSide = 8192;

bool isScreenSide(std::int64_t side) {
    return side >= 1 && side <= kLargestScreenSide;
}
constexpr const char* kFileName = "settings.json";
constexpr qint64 kLargestDword = 0xFFFFFFFFLL;
constexpr unsigned kLowestByteMask = 0xFFU;

// The largest settings file read; anything longer is not ours and counts as unreadable.
constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

QString settingsPath() {
    return GameFileIn("XDG_CONFIG_HOME", ".config", kFileName);
}

struct TStoredSettings {
    // False when a file is there that could not be read whole: it must not be overwritten,
    // or the keys it holds would be lost.
    bool replaceable = true;
    // The file's JSON object; nothing for a missing, empty or damaged file.
    std::optional<QJsonObject> document;
};

// A damaged file reads like a missing key and may be replaced; an unreadable one (no right
// to read it, not a regular file, too long) reads the same but is left alone.
TStoredSettings readStored(const QString& path) {
    TStoredSettings stored;
    if (path.isEmpty()) {
        return stored;
    }
    const platform::TFileContent file =
        platform::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxSettingsFileBytes);
    if (file.status == platform::TReadStatus::Missing) {
        return stored;
    }
    if (file.status != platform::TReadStatus::Read || file.fileSize > kMaxSettingsFileBytes) {
        stored.replaceable = false;
        return stored;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(file.bytes.data()), static_cast<qsizetype>(file.bytes.size())),
        &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        stored.document = document.object();
    }
    return stored;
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
    if (const auto document = readStored(settingsPath()).document) {
        const QJsonValue key = document->value(QLatin1String(kKeyName));
        if (key.isObject()) {
            readKey(key.toObject(), settings);
            if (const auto fullScreen = readDword(key.toObject(), kFullScreenValue)) {
                settings.FullScreen = lowestByte(*fullScreen);
            }
            const auto width = readDword(key.toObject(), kScreenWidthValue);
            const auto height = readDword(key.toObject(), kScreenHeightValue);
            if (width && height && isScreenSide(*width) && isScreenSide(*height)) {
                settings.FullScreenWidth = *width;
                settings.FullScreenHeight = *height;
            }
            ReadParentKeys(key.toObject(), settings);
        }
    }
    if (settings.LastDirectory.empty() || !somethingExistsAt(settings.LastDirectory)) {
        settings.LastDirectory = currentDirectory();
    }
}

bool RememberFullScreenSize(TSettings& settings, std::int32_t width, std::int32_t height) {
    if (!isScreenSide(width) || !isScreenSide(height)) {
        return false;
    }
    const auto newWidth = static_cast<std::uint32_t>(width);
    const auto newHeight = static_cast<std::uint32_t>(height);
    if (settings.FullScreenWidth == newWidth && settings.FullScreenHeight == newHeight) {
        return false;
    }
    settings.FullScreenWidth = newWidth;
    settings.FullScreenHeight = newHeight;
    return true;
}

bool SaveSettings(const TSettings& settings) {
    // Every failure here is silent by design: the game goes on with the values in memory.
    const QString path = settingsPath();
    if (path.isEmpty()) {
        return false;
    }
    const TStoredSettings stored = readStored(path);
    if (!stored.replaceable) {
        return false;
    }
    QJsonObject document = stored.document.value_or(QJsonObject{});
    QJsonObject key = document.value(QLatin1String(kKeyName)).toObject();
    key.insert(QLatin1String(kDirectoryValue), QString::fromStdString(settings.LastDirectory));
    key.insert(QLatin1String(kPlaySoundsValue), static_cast<qint64>(settings.PlaySounds));
    key.insert(QLatin1String(kShowHintsValue), static_cast<qint64>(settings.ShowHints));
    if (settings.FullScreen != 0 || key.contains(QLatin1String(kFullScreenValue))) {
        key.insert(QLatin1String(kFullScreenValue), static_cast<qint64>(settings.FullScreen));
    }
    if (settings.FullScreenWidth != 0 && settings.FullScreenHeight != 0) {
        key.insert(QLatin1String(kScreenWidthValue), static_cast<qint64>(settings.FullScreenWidth));
        key.insert(QLatin1String(kScreenHeightValue), static_cast<qint64>(settings.FullScreenHeight));
    }
    WriteParentKeys(key, settings);
    document.insert(QLatin1String(kKeyName), key);

    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // The file is written indented for a reader's eye. Near the read limit (other keys can
    // make it that long) it is written compactly instead; a file still too long is not written,
    // as a failed write, so that the next read never meets a file it refuses.
    QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
    if (static_cast<std::size_t>(text.size()) > kMaxSettingsFileBytes) {
        text = QJsonDocument(document).toJson(QJsonDocument::Compact);
    }
    if (static_cast<std::size_t>(text.size()) > kMaxSettingsFileBytes) {
        return false;
    }
    return platform::ReplaceFile(QFile::encodeName(path).toStdString(),
                                 {std::span(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                            static_cast<std::size_t>(text.size()))}) ==
           platform::TReplaceResult::Written;
}
