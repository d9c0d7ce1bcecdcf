// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of a painted area into the window surface's 32-bit pixels: the row
// conversion the window uses beside the pixel loop it must equal. 180 × 180 is the area a
// dragged part's move repaints in full screen on a 3840 × 2160 screen; 848 × 713 the window.
#include "app/SurfacePixels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

template <void (*Convert)(const std::uint8_t*, std::uint32_t*, std::int32_t)>
void convertArea(benchmark::State& state) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    std::vector<std::uint8_t> from(static_cast<std::size_t>(side) * side * 3);
    for (std::size_t i = 0; i < from.size(); ++i) {
        from[i] = static_cast<std::uint8_t>(i * 31);
    }
    std::vector<std::uint32_t> to(static_cast<std::size_t>(side) * side);
    for (auto _ : state) {
        for (std::int32_t row = 0; row < side; ++row) {
            Convert(from.data() + static_cast<std::size_t>(row) * side * 3,
                    to.data() + static_cast<std::size_t>(row) * side, side);
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

BENCHMARK(convertArea<Bgr24ToRgb32>)->Name("SurfacePixels/rows")->Arg(180)->Arg(780);
BENCHMARK(convertArea<Bgr24ToRgb32Plain>)->Name("SurfacePixels/plain")->Arg(180)->Arg(780);

} // namespace

BENCHMARK_MAIN();
