// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/SoundPlayer.h"

#include "platform/qt/WavImage.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

TSoundPlayer::TSoundPlayer(QObject* parent) : QObject(parent) {}

TSoundPlayer::~TSoundPlayer() {
    Stop();
}

void TSoundPlayer::Stop() {
    // The sink is stopped before its buffer goes, since it reads from it.
    if (sink_) {
        sink_->stop();
    }
    sink_.reset();
    buffer_.reset();
}

bool TSoundPlayer::Play(std::span<const std::uint8_t> wavFile) {
    // Every new sound ends the last one first, also one that turns out to be unplayable.
    Stop();
    const auto wav = ParseWavImage(wavFile);
    if (!wav) {
        return false;
    }

    QAudioFormat format;
    format.setChannelCount(wav->Channels);
    format.setSampleRate(wav->SampleRate);
    format.setSampleFormat(wav->BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    // The sink stays open after its data was handed over: the server may still be playing
    // it, and closing early would cut off the end. The next sound closes it.
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(wav->Samples.data()),
                                             static_cast<qsizetype>(wav->Samples.size())));
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(buffer_.get());
    if (sink_->error() != QAudio::NoError) {
        Stop();
        return false;
    }
    ++started_;
    return true;
}
