// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// Points the settings store at a fresh configuration folder for each test and puts the
// environment back afterwards.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(scratch_.isValid());
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        savedHome_ = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        qputenv("HOME", savedHome_);
    }

    std::string ConfigHome() const { return config_.path().toStdString(); }
    std::string SettingsFolder() const { return ConfigHome() + "/Melvoria"; }
    std::string SettingsFile() const { return SettingsFolder() + "/settings.json"; }
    // A folder that exists for the whole test.
    std::string ExistingFolder() const { return scratch_.path().toStdString(); }
    static std::string CurrentDirectory() { return std::filesystem::current_path().string(); }

    void WriteSettingsFile(const std::string& text) const {
        std::filesystem::create_directories(SettingsFolder());
        std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc) << text;
    }
    void RemoveSettingsFile() const { std::filesystem::remove(SettingsFile()); }
    std::optional<std::string> ReadSettingsFile() const {
        std::ifstream in(SettingsFile(), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The "Software\Melvoria" object of the file as it is now.
    QJsonObject ReadKey() const {
        const auto text = ReadSettingsFile();
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text.value_or("")));
        return document.object().value("Software\\Melvoria").toObject();
    }

private:
    QTemporaryDir config_;
    QTemporaryDir scratch_;
    QByteArray savedConfigHome_;
    QByteArray savedHome_;
};
