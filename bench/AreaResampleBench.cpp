// SPDX-License-Identifier: GPL-3.0-or-later
// Area resampling of the twice-size stage backdrop (1184 × 1346) to one and a half times its
// design size (888 × 1009), the work a 150 % screen adds to start-up for the largest picture;
// and to the sizes of a full screen of 1920 × 1080 (1.51 times design size: 893 × 1016) and of
// 3840 × 2160 (3.03 times: 1793 × 2039).
#include "graphics/AreaResample.h"
#include "graphics/RGBPicter.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr std::int32_t kTwinWidth = 1184;
constexpr std::int32_t kTwinHeight = 1346;
constexpr std::int32_t kTargetWidth = 888;   // trunc(592 × 1.5)
constexpr std::int32_t kTargetHeight = 1009; // trunc(673 × 1.5)

struct PicterDeleter {
    void operator()(TRGBPicter* p) const { FreePicter(p); }
};
using PicterPtr = std::unique_ptr<TRGBPicter, PicterDeleter>;

// Backdrop-like content: plain red outside a large ellipse (also the picture's top-left colour),
// a vertical sky gradient with horizontal bands inside it.
void paintBackdrop(TRGBPicter& picture) {
    const double cx = picture.Width / 2.0;
    const double cy = picture.Height / 2.0;
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        for (std::int32_t x = 0; x < picture.Width; ++x) {
            std::uint8_t* p = picture.Bits + (static_cast<std::size_t>(y) * picture.Width + x) * 3;
            const double dx = (x - cx) / cx;
            const double dy = (y - cy) / cy;
            if (dx * dx + dy * dy > 1.0) {
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
            } else {
                p[0] = static_cast<std::uint8_t>(236 - y / 12);
                p[1] = static_cast<std::uint8_t>(176 - (y / 40 % 3) * 30);
                p[2] = static_cast<std::uint8_t>(62 + x / 20);
            }
        }
    }
    picture.KeyBlue = 0;
    picture.KeyGreen = 0;
    picture.KeyRed = 255;
}

// bands 0: as many as ResamplePicterArea takes; 1: the arithmetic alone, on one thread.
void resampleBackdrop(benchmark::State& state, TPictureKind kind, std::int32_t width = kTargetWidth,
                      std::int32_t height = kTargetHeight, std::int32_t bands = 0) {
    PicterPtr twin(CreatePicter(kTwinWidth, kTwinHeight, 0));
    paintBackdrop(*twin);
    const std::size_t bytes = static_cast<std::size_t>(kTwinWidth) * kTwinHeight * 3;
    for (auto _ : state) {
        state.PauseTiming();
        PicterPtr picture(CreatePicter(kTwinWidth, kTwinHeight, 0));
        std::copy(twin->Bits, twin->Bits + bytes, picture->Bits);
        picture->KeyBlue = twin->KeyBlue;
        picture->KeyGreen = twin->KeyGreen;
        picture->KeyRed = twin->KeyRed;
        state.ResumeTiming();
        if (bands == 0) {
            ResamplePicterArea(*picture, width, height, kind);
        } else {
            ResamplePicterAreaInBands(*picture, width, height, kind, bands);
        }
        benchmark::DoNotOptimize(picture->Bits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void AreaResampleBackdrop_1184x1346_to_888x1009(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Opaque);
}

// The same picture under the one-bit edge rule, for the cost of keeping edges crisp.
void AreaResampleBackdropKeyed_1184x1346_to_888x1009(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Keyed);
}

void AreaResampleBackdropKeyed_1184x1346_to_893x1016(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Keyed, 893, 1016);
}

void AreaResampleBackdropKeyed_1184x1346_to_1793x2039(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Keyed, 1793, 2039);
}

void AreaResampleBackdrop_1184x1346_to_1793x2039(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Opaque, 1793, 2039);
}

void AreaResampleBackdropKeyedOneBand_1184x1346_to_893x1016(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Keyed, 893, 1016, 1);
}

void AreaResampleBackdropKeyedOneBand_1184x1346_to_1793x2039(benchmark::State& state) {
    resampleBackdrop(state, TPictureKind::Keyed, 1793, 2039, 1);
}

} // namespace

// Microseconds, like the other benchmarks: the summary compares their times as they are.
BENCHMARK(AreaResampleBackdrop_1184x1346_to_888x1009)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaResampleBackdropKeyed_1184x1346_to_888x1009)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaResampleBackdropKeyed_1184x1346_to_893x1016)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaResampleBackdropKeyed_1184x1346_to_1793x2039)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaResampleBackdrop_1184x1346_to_1793x2039)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaResampleBackdropKeyedOneBand_1184x1346_to_893x1016)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaResampleBackdropKeyedOneBand_1184x1346_to_1793x2039)->Unit(benchmark::kMicrosecond);
