// SPDX-License-Identifier: GPL-3.0-or-later
// The spoken names through the real audio path, recorded from a sound server's null sink.
// sound-test.sh starts a private server and runs these with PIPPA_SOUND_MONITOR set to the
// source to record; without it they are skipped.
#include "GameFixture.h"

#include "platform/qt/PluginLibrary.h"
#include "platform/qt/WavImage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kWindowSamples = kRate / 100; // 10 ms
constexpr int kAudiblePeak = 1000;          // of 32767
constexpr double kGapSeconds = 0.15;

// Lets the event loop and the sound server run for a while; playback needs real time.
void pump(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

double lengthOf(const char* sound) {
    platform::CompiledResources resources;
    const auto wav = ParseWavImage(*resources.find(sound));
    return static_cast<double>(wav->Samples.size()) / (wav->BitsPerSample / 8) / wav->SampleRate;
}

struct Segment {
    double start;
    double end;
};

// The stretches of the recording that are audible, joining gaps shorter than kGapSeconds.
std::vector<Segment> audibleSegments(const QByteArray& recording) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(recording.constData());
    const qsizetype count = recording.size() / 2;
    std::vector<Segment> segments;
    for (qsizetype first = 0; first + kWindowSamples <= count; first += kWindowSamples) {
        int peak = 0;
        for (qsizetype i = first; i < first + kWindowSamples; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        if (peak < kAudiblePeak) {
            continue;
        }
        const double start = static_cast<double>(first) / kRate;
        const double end = static_cast<double>(first + kWindowSamples) / kRate;
        if (!segments.empty() && start - segments.back().end < kGapSeconds) {
            segments.back().end = end;
        } else {
            segments.push_back({start, end});
        }
    }
    return segments;
}

// What the sound server plays into the null sink, recorded from its monitor source from
// construction to Stop.
class TMonitorRecording {
public:
    explicit TMonitorRecording(const QByteArray& monitor) {
        recorder_.start("parec", {"-d", QString::fromUtf8(monitor), "--rate=44100", "--channels=1", "--format=s16le",
                                  "--latency-msec=20"});
        started_ = recorder_.waitForStarted();
        pump(500);
    }
    bool Started() const { return started_; }
    std::vector<Segment> Stop() {
        recorder_.terminate();
        recorder_.waitForFinished();
        return audibleSegments(recorder_.readAllStandardOutput());
    }

private:
    QProcess recorder_;
    bool started_ = false;
};

class SoundThroughServer : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TSoundPlayer::OutputLibrary().ResetForTesting(PIPPA_SOUND_LIBRARY);
    }
};

TEST_F(SoundThroughServer, HoverSpeaksAndANewSoundCutsTheLastOff) {
    const QByteArray monitor = qgetenv("PIPPA_SOUND_MONITOR");
    if (monitor.isEmpty()) {
        GTEST_SKIP() << "needs a sound server: run by sound-test.sh";
    }
    TMonitorRecording recording(monitor);
    ASSERT_TRUE(recording.Started());

    TLayer* apple = findKind(*scene().ButtonLayers, 3);
    hoverTo(*pointOn(*apple));
    ticks(3);
    ASSERT_EQ(form->Hints().Player().StartedCount(), 1) << "no output could be opened";
    pump(static_cast<int>(lengthOf("SndApple") * 1000) + 700);

    // The pocket is cut off by the eye soon after it starts.
    TLayer* pocket = findKind(*scene().PaletteLayers, 47);
    TLayer* eye = findKind(*scene().PaletteLayers, 43);
    ASSERT_NE(pocket, nullptr);
    ASSERT_NE(eye, nullptr);
    hoverTo(*pointOn(*pocket));
    ticks(3);
    pump(400);
    hoverTo(*pointOn(*eye));
    ticks(3);
    EXPECT_EQ(form->Hints().Player().StartedCount(), 3);
    pump(static_cast<int>(lengthOf("SndEye") * 1000) + 800);

    const std::vector<Segment> segments = recording.Stop();
    ASSERT_GE(segments.size(), 2U) << "the recording holds no sound or only one";
    const double appleHeard = segments.front().end - segments.front().start;
    EXPECT_GT(appleHeard, lengthOf("SndApple") * 0.6);
    EXPECT_LT(appleHeard, lengthOf("SndApple") + 0.3);
    const double restHeard = segments.back().end - segments[1].start;
    EXPECT_GT(restHeard, lengthOf("SndEye") + 0.2) << "the eye and a part of the pocket";
    EXPECT_LT(restHeard, lengthOf("SndPocket")) << "the pocket was not cut off";
}

// With names at pick-up on and hover names off, each press that picks a part up says its name
// at once, through the same player: the next press cuts it off.
TEST_F(SoundThroughServer, ThePressThatPicksAPartUpSaysItsName) {
    const QByteArray monitor = qgetenv("PIPPA_SOUND_MONITOR");
    if (monitor.isEmpty()) {
        GTEST_SKIP() << "needs a sound server: run by sound-test.sh";
    }
    form.reset();
    QDir().mkpath(configHome.path() + "/Melvoria");
    QFile settings(configHome.path() + "/Melvoria/settings.json");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"Software\\Melvoria": {"stnPlaySounds": 0, "stnShowHints": 0, "stnSayNameAtPickUp": 1}})");
    settings.close();
    StartOn(1024, 768);
    TMonitorRecording recording(monitor);
    ASSERT_TRUE(recording.Started());

    TLayer* pocket = findKind(*scene().PaletteLayers, 47);
    TLayer* eye = findKind(*scene().PaletteLayers, 43);
    ASSERT_NE(pocket, nullptr);
    ASSERT_NE(eye, nullptr);
    press(*pointOn(*pocket));
    ASSERT_EQ(form->Hints().Player().StartedCount(), 1) << "nothing started at the press";
    dragTo(QPoint(250, 250));
    release(QPoint(250, 250));
    pump(400);
    press(*pointOn(*eye));
    dragTo(QPoint(150, 450));
    release(QPoint(150, 450));
    EXPECT_EQ(form->Hints().Player().StartedCount(), 2);
    pump(static_cast<int>(lengthOf("SndEye") * 1000) + 800);
    press(*pointOn(*scene().Scene(3).BackLayer()));
    dragTo(QPoint(260, 260));
    release(QPoint(260, 260));
    pump(static_cast<int>(lengthOf("SndPocket") * 1000) + 800);

    const std::vector<Segment> segments = recording.Stop();
    ASSERT_GE(segments.size(), 2U) << "the recording holds no sound or only one";
    const double cutHeard = segments.front().end - segments.front().start;
    EXPECT_GT(cutHeard, lengthOf("SndEye") + 0.2) << "the eye and a part of the pocket";
    EXPECT_LT(cutHeard, lengthOf("SndPocket")) << "the pocket was not cut off";
    const double placedHeard = segments.back().end - segments.back().start;
    EXPECT_GT(placedHeard, lengthOf("SndPocket") * 0.6) << "the placed pocket, picked up again";
}

// A sound that cannot be played still ends the one playing, as any new sound does.
TEST_F(SoundThroughServer, ASoundThatFailsToParseStillCutsTheLastOff) {
    const QByteArray monitor = qgetenv("PIPPA_SOUND_MONITOR");
    if (monitor.isEmpty()) {
        GTEST_SKIP() << "needs a sound server: run by sound-test.sh";
    }
    TMonitorRecording recording(monitor);
    ASSERT_TRUE(recording.Started());

    platform::CompiledResources resources;
    TSoundPlayer player;
    ASSERT_TRUE(player.Play(*resources.find("SndPocket"))) << "no output could be opened";
    pump(400);
    const std::uint8_t notAWav[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_FALSE(player.Play(notAWav));
    pump(static_cast<int>(lengthOf("SndPocket") * 1000) + 500);

    const std::vector<Segment> segments = recording.Stop();
    ASSERT_FALSE(segments.empty()) << "the pocket was not heard at all";
    EXPECT_LT(segments.back().end - segments.front().start, lengthOf("SndPocket") * 0.6)
        << "the pocket played on after the damaged sound";
}

} // namespace
