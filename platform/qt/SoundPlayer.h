// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <span>

class QAudioSink;
class QBuffer;

// Plays whole WAV files from memory without waiting for them. A new sound cuts off the one
// still playing, even when the new one cannot be played. Without a sound server nothing is
// heard and nothing is reported.
class TSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit TSoundPlayer(QObject* parent = nullptr);
    ~TSoundPlayer() override;

    // The bytes must outlive the playback (the program's resources do). False when the file
    // is not a PCM WAV file or no output could be opened.
    bool Play(std::span<const std::uint8_t> wavFile);
    void Stop();

    // How many sounds were started, for tests.
    int StartedCount() const { return started_; }

private:
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> buffer_;
    int started_ = 0;
};
