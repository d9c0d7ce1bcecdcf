// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <span>

class TPluginLibrary;
class TSoundOutput;

// Plays whole WAV files from memory without waiting for them. A new sound cuts off the one
// still playing, even when the new one cannot be played. Without a sound server, or without
// the sound library, nothing is heard and nothing is reported.
class TSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit TSoundPlayer(QObject* parent = nullptr);
    ~TSoundPlayer() override;

    // The bytes must outlive the playback (the program's resources do). False when the file
    // is not a PCM WAV file that can be played, or the sound library is missing.
    bool Play(std::span<const std::uint8_t> wavFile);
    void Stop();

    // How many sounds were started, for tests.
    int StartedCount() const { return started_; }

    // The library that holds the sound output, shared by every player. The program starts
    // loading it in the background once its window is up; the first sound waits for that
    // load, or loads it itself.
    static TPluginLibrary& OutputLibrary();

private:
    std::unique_ptr<TSoundOutput> output_;
    int started_ = 0;
};
