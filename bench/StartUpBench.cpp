// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own work at start-up and at a fruit switch, on the real resources and without a
// window: the background composed in one band and in bands on the row-band threads, and the
// build with every picture loaded in turn and with its pictures loaded ahead side by side.
#include "app/core/EarlyStart.h"
#include "app/core/SceneAssembly.h"
#include "app/core/StartUp.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

void BM_ComposeBackground(benchmark::State& state) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider(&resources);
    platform::CapturedMessages messages;
    auto game = StartGame(1024, 768);
    TRGBPicter& background = *game->Pictures.BackgroundPicter;
    const std::size_t bytes = static_cast<std::size_t>(background.Width) * background.Height * kBytesPerPixel;
    for (auto _ : state) {
        std::fill(background.Bits, background.Bits + bytes, 0xFF);
        ComposeBackgroundInBands(*game, static_cast<std::int32_t>(state.range(0)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeBackground)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StartGame(benchmark::State& state) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider(&resources);
    platform::CapturedMessages messages;
    const bool ahead = state.range(0) != 0;
    for (auto _ : state) {
        auto game = ahead ? StartGameSideBySide(1024, 768) : StartGame(1024, 768);
        benchmark::DoNotOptimize(game.get());
    }
}
// 0: every picture loaded in turn; 1: the pictures loaded ahead side by side.
BENCHMARK(BM_StartGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
