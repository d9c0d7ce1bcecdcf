// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the raster core's hot paths, each next to a plain memcpy of one 848 × 713
// screen-sized picture, and a summary of the ratios with their goals at the end.
#include "graphics/Convolve5x5.h"
#include "graphics/ListOfImages.h"
#include "graphics/RGBPicter.h"
#include "graphics/Zlib.h"
#include "layers/Compositor.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kScreenWidth = 848;
constexpr std::int32_t kScreenHeight = 713;
constexpr std::size_t kScreenBytes = std::size_t{kScreenWidth} * kScreenHeight * 3;
constexpr std::int32_t kBackdropWidth = 592;
constexpr std::int32_t kBackdropHeight = 673;
constexpr std::int32_t kButtonCount = 20;
constexpr std::int32_t kButtonSize = 32;
constexpr std::int32_t kPartCount = 30;
constexpr std::int32_t kPartWidth = 80;
constexpr std::int32_t kPartHeight = 60;
constexpr double kSmallScreenScale = 1.2732;

const char* const kMemcpyName = "Memcpy_848x713";
const char* const kConvolveName = "Convolve5x5_848x713";
const char* const kFastPathName = "DrawPicterFastPath_848x713";

using PicterPtr = TOwnedPicter;

void fillPattern(TRGBPicter& picture, std::uint32_t seed) {
    std::uint32_t state = seed;
    const std::size_t bytes = static_cast<std::size_t>(picture.Width) * picture.Height * 3;
    for (std::size_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        picture.Bits[i] = static_cast<std::uint8_t>(state >> 24);
    }
}

void Memcpy_848x713(benchmark::State& state) {
    std::vector<std::uint8_t> source(kScreenBytes, 0x55);
    std::vector<std::uint8_t> target(kScreenBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kScreenBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScreenBytes));
}

void Convolve5x5_848x713(benchmark::State& state) {
    PicterPtr picture(CreatePicter(kScreenWidth, kScreenHeight, 0));
    fillPattern(*picture, 3);
    for (auto _ : state) {
        Convolve5x5(*picture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScreenBytes));
}

// The background of a 3840 x 2160 screen in full screen, on one thread.
void Convolve5x5OneBand_2568x2160(benchmark::State& state) {
    PicterPtr picture(CreatePicter(2568, 2160, 0));
    fillPattern(*picture, 3);
    for (auto _ : state) {
        Convolve5x5InBands(*picture, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2568 * 2160 * 3);
}

// A fruit-sized picture, key around a disc of colour, drawn by colour key.
void DrawPicterColourKey_1532x1508(benchmark::State& state) {
    constexpr std::int32_t kSide = 1508;
    PicterPtr fruit(CreatePicter(1532, kSide, 0xFF00FF));
    fruit->KeyRed = 0xFF;
    fruit->KeyBlue = 0xFF;
    for (std::int32_t y = 0; y < kSide; ++y) {
        for (std::int32_t x = 0; x < fruit->Width; ++x) {
            const std::int64_t dx = x - fruit->Width / 2;
            const std::int64_t dy = y - kSide / 2;
            if (dx * dx + dy * dy < std::int64_t{kSide / 2} * (kSide / 2)) {
                std::uint8_t* pixel = fruit->Bits + (static_cast<std::size_t>(y) * fruit->Width + x) * 3;
                pixel[0] = static_cast<std::uint8_t>(x);
                pixel[1] = static_cast<std::uint8_t>(y);
                pixel[2] = 0x40;
            }
        }
    }
    PicterPtr target(CreatePicter(2568, 2160, 0x808080));
    for (auto _ : state) {
        DrawPicter(260, 478, *fruit, *target, dmColorKey);
        benchmark::ClobberMemory();
    }
}

void Convolve5x5Reference_848x713(benchmark::State& state) {
    PicterPtr picture(CreatePicter(kScreenWidth, kScreenHeight, 0));
    fillPattern(*picture, 3);
    for (auto _ : state) {
        Convolve5x5Reference(*picture);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScreenBytes));
}

void DrawPicterFastPath_848x713(benchmark::State& state) {
    PicterPtr background(CreatePicter(kScreenWidth, kScreenHeight, 0xFFFFFF));
    PicterPtr screen(CreatePicter(kScreenWidth, kScreenHeight + 1, 0));
    for (auto _ : state) {
        DrawPicter(0, 0, *background, *screen, dmCopy);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kScreenBytes));
}

void RenderLayers_20Buttons30Parts(benchmark::State& state) {
    TListOfImages images;
    const std::int32_t button = images.AddPlainImage(kButtonSize, kButtonSize, 0x3366CC);
    const std::int32_t part = images.AddPlainImage(kPartWidth, kPartHeight, 0xCC9933);
    // A part is an ellipse on its transparent colour, like the drawn parts.
    TRGBPicter& partPicture = images.Items(part);
    partPicture.KeyRed = 255;
    partPicture.KeyGreen = 0;
    partPicture.KeyBlue = 255;
    for (std::int32_t y = 0; y < kPartHeight; ++y) {
        for (std::int32_t x = 0; x < kPartWidth; ++x) {
            const double dx = (x - kPartWidth / 2.0) / (kPartWidth / 2.0);
            const double dy = (y - kPartHeight / 2.0) / (kPartHeight / 2.0);
            if (dx * dx + dy * dy > 1.0) {
                std::uint8_t* p = partPicture.Bits + (static_cast<std::size_t>(y) * kPartWidth + x) * 3;
                p[0] = 255;
                p[1] = 0;
                p[2] = 255;
            }
        }
    }
    TListOfLayers layers(&images);
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
        layers.AddLayer(8 + i * 40, 4, button, dmCopy, lfButton);
    }
    for (std::int32_t i = 0; i < kPartCount; ++i) {
        layers.AddLayer(100 + (i % 6) * 100, 80 + (i / 6) * 110, part, dmColorKey, lfMovable);
    }
    PicterPtr screen(CreatePicter(kScreenWidth, kScreenHeight, 0xFFFFFF));
    for (auto _ : state) {
        RenderLayers(*screen, layers);
        benchmark::ClobberMemory();
    }
}

// The backdrop-sized resource: flat areas with soft shading, roughly how drawn art compresses.
std::vector<std::uint8_t> backdropResource() {
    const std::size_t rowBytes = std::size_t{kBackdropWidth} * 3;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    std::vector<std::uint8_t> file(54 + stride * kBackdropHeight, 0);
    const std::uint8_t header[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    std::memcpy(file.data(), header, sizeof header);
    auto put32 = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(18, kBackdropWidth);
    put32(22, kBackdropHeight);
    file[26] = 1;
    file[28] = 24;
    for (std::int32_t y = 0; y < kBackdropHeight; ++y) {
        std::uint8_t* row = file.data() + 54 + y * stride;
        for (std::int32_t x = 0; x < kBackdropWidth; ++x) {
            const bool inside = (x - 296) * (x - 296) + (y - 336) * (y - 336) < 250 * 250;
            row[x * 3] = inside ? static_cast<std::uint8_t>(40 + y / 8) : 255;
            row[x * 3 + 1] = inside ? static_cast<std::uint8_t>(120 + x / 16) : 0;
            row[x * 3 + 2] = inside ? 200 : 255;
        }
    }
    return CompressStream(file, 9);
}

void LoadBackdrop_592x673(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 10000.0;
    platform::MemoryResources resources;
    resources.add("ABC11", backdropResource());
    platform::ScopedResourceProvider provider(&resources);
    TRGBPicter picture;
    for (auto _ : state) {
        LoadPicterFromResource(picture, "ABC11", scale);
        benchmark::DoNotOptimize(picture.Bits);
    }
    state.counters["width"] = picture.Width;
    state.counters["height"] = picture.Height;
    ReleasePixelBuffer(picture.Bits);
}

BENCHMARK(Memcpy_848x713)->Unit(benchmark::kMicrosecond);
BENCHMARK(Convolve5x5_848x713)->Unit(benchmark::kMicrosecond);
BENCHMARK(Convolve5x5Reference_848x713)->Unit(benchmark::kMicrosecond);
BENCHMARK(Convolve5x5OneBand_2568x2160)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawPicterColourKey_1532x1508)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawPicterFastPath_848x713)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderLayers_20Buttons30Parts)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadBackdrop_592x673)
    ->Arg(10000)
    ->Arg(static_cast<int>(kSmallScreenScale * 10000))
    ->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per iteration for the summary: the median over the
// repetitions where there are several, since other work on the machine makes single runs noisy.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedCPUTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && medians.count(name) == 0) {
                times[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

void printRatios(const std::map<std::string, double>& times) {
    const auto baseline = times.find(kMemcpyName);
    if (baseline == times.end() || baseline->second <= 0) {
        return;
    }
    const std::map<std::string, double> goals = {{kConvolveName, 10.0}, {kFastPathName, 1.5}};
    std::printf("\nCPU time relative to %s (%.1f us):\n", kMemcpyName, baseline->second);
    for (const auto& [name, time] : times) {
        const auto goal = goals.find(name);
        const double ratio = time / baseline->second;
        if (goal != goals.end()) {
            std::printf("  %-40s %7.2fx   goal %.1fx: %s\n", name.c_str(), ratio, goal->second,
                        ratio <= goal->second ? "met" : "MISSED");
        } else {
            std::printf("  %-40s %7.2fx\n", name.c_str(), ratio);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Five repetitions by default; options given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    args.push_back(repetitions.data());
    args.push_back(aggregatesOnly.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter.times);
    return 0;
}
