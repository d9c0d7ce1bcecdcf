// SPDX-License-Identifier: GPL-3.0-or-later
// The sound library: PCM from memory through an audio sink. It is a library of its own so that
// the multimedia libraries are loaded after the window's first frame instead of before it.
#include "platform/qt/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <memory>

namespace {

class TAudioSinkOutput final : public TSoundOutput {
public:
    ~TAudioSinkOutput() override { Stop(); }

    bool Play(const TWavImage& wav) override {
        Stop();
        QAudioFormat format;
        format.setChannelCount(wav.Channels);
        format.setSampleRate(wav.SampleRate);
        format.setSampleFormat(wav.BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);

        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            return false;
        }
        // The sink stays open after its data was handed over: the server may still be playing
        // it, and closing early would cut off the end. The next sound closes it.
        buffer_ = std::make_unique<QBuffer>();
        buffer_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(wav.Samples.data()),
                                                 static_cast<qsizetype>(wav.Samples.size())));
        buffer_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->start(buffer_.get());
        if (sink_->error() != QAudio::NoError) {
            Stop();
            return false;
        }
        return true;
    }

    void Stop() override {
        // The sink is stopped before its buffer goes, since it reads from it.
        if (sink_) {
            sink_->stop();
        }
        sink_.reset();
        buffer_.reset();
    }

private:
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> buffer_;
};

} // namespace

extern "C" Q_DECL_EXPORT TSoundOutput* PippaCreateSoundOutput() {
    return new TAudioSinkOutput;
}
