// SPDX-License-Identifier: GPL-3.0-or-later
// The sound library: PCM from memory straight to the sound server. It is a library of its own
// so that the sound-server client is loaded after the window's first frame, and it owns every
// connection it opens from start to end, so nothing of it is left running when the program
// exits.
#include "platform/qt/SoundOutput.h"

#include <pulse/sample.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The server holds at most this much of a sound ahead of what is heard, so that a sound cut
// off ends at once; the writes go in pieces a fifth of it.
constexpr pa_usec_t kServerBufferUsec = 100'000;
constexpr pa_usec_t kPieceUsec = kServerBufferUsec / 5;
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// Below this the server has played the sound out.
constexpr pa_usec_t kPlayedOutUsec = 2'000;

// The server's name for the format of the samples; nothing for one it cannot play.
std::optional<pa_sample_spec> sampleFormatOf(const TWavImage& wav) {
    if (wav.SampleRate <= 0 || wav.Channels <= 0 || wav.Channels > static_cast<int>(PA_CHANNELS_MAX) ||
        (wav.BitsPerSample != 8 && wav.BitsPerSample != 16)) {
        return std::nullopt;
    }
    pa_sample_spec sampleFormat;
    sampleFormat.format = wav.BitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleFormat.rate = static_cast<std::uint32_t>(wav.SampleRate);
    sampleFormat.channels = static_cast<std::uint8_t>(wav.Channels);
    if (!pa_sample_spec_valid(&sampleFormat)) {
        return std::nullopt;
    }
    return sampleFormat;
}

// One sound on its way to the server, on a thread of its own: the connection and the writes,
// which wait for the server, stay off the main thread. Only that thread calls the server; a
// stop request is a flag it reads between pieces.
class TPlayback {
public:
    TPlayback(const TWavImage& wav, const pa_sample_spec& sampleFormat)
        : wav_(wav), sampleFormat_(sampleFormat), thread_([this] { run(); }) {}
    ~TPlayback() {
        Stop();
        thread_.join();
    }
    TPlayback(const TPlayback&) = delete;
    TPlayback& operator=(const TPlayback&) = delete;

    void Stop() { stopping_ = true; }
    bool Finished() const { return finished_; }

private:
    void run() {
        play();
        finished_ = true;
    }

    void play() {
        const pa_sample_spec& sampleFormat = sampleFormat_;
        pa_buffer_attr buffer;
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kServerBufferUsec, &sampleFormat));
        // Playback starts with the first piece, so a sound shorter than the buffer is heard.
        buffer.prebuf = static_cast<std::uint32_t>(pa_frame_size(&sampleFormat));
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        pa_simple* server = pa_simple_new(nullptr, "Pippavanta", PA_STREAM_PLAYBACK, nullptr, "spoken name",
                                          &sampleFormat, nullptr, &buffer, &error);
        if (server == nullptr) {
            return; // no sound server: the game stays silent
        }
        const std::size_t frame = pa_frame_size(&sampleFormat);
        const std::size_t piece = std::max(frame, pa_usec_to_bytes(kPieceUsec, &sampleFormat));
        const std::size_t whole = wav_.Samples.size() / frame * frame;
        bool failed = false;
        for (std::size_t offset = 0; offset < whole && !stopping_ && !failed;) {
            const std::size_t length = std::min(piece, whole - offset);
            failed = pa_simple_write(server, wav_.Samples.data() + offset, length, &error) < 0;
            offset += length;
        }
        // The server still holds the end of the sound: wait for it to be heard, unless the
        // sound is cut off meanwhile. The wait is bounded by what the server can hold.
        const auto latest = std::chrono::steady_clock::now() + std::chrono::microseconds(4 * kServerBufferUsec);
        while (!stopping_ && !failed && std::chrono::steady_clock::now() < latest) {
            const pa_usec_t ahead = pa_simple_get_latency(server, &error);
            if (ahead == static_cast<pa_usec_t>(-1) || ahead < kPlayedOutUsec) {
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (stopping_) {
            pa_simple_flush(server, &error);
        }
        pa_simple_free(server);
    }

    const TWavImage wav_;
    const pa_sample_spec sampleFormat_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_; // last: it starts once the members above are made
};

class TServerSoundOutput final : public TSoundOutput {
public:
    bool Play(const TWavImage& wav) override {
        Stop();
        // Sounds cut off earlier end on their own threads; the ones done are let go here.
        std::erase_if(playbacks_, [](const std::unique_ptr<TPlayback>& playback) { return playback->Finished(); });
        const auto sampleFormat = sampleFormatOf(wav);
        if (!sampleFormat) {
            return false;
        }
        playbacks_.push_back(std::make_unique<TPlayback>(wav, *sampleFormat));
        return true;
    }

    void Stop() override {
        for (const auto& playback : playbacks_) {
            playback->Stop();
        }
    }

private:
    // The sound playing last, and those cut off that are still ending; each waits for its
    // thread when it goes.
    std::vector<std::unique_ptr<TPlayback>> playbacks_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TSoundOutput* PippaCreateSoundOutput() {
    return new TServerSoundOutput;
}
