// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RowBands.h"
#include "platform/UsableCores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// An error in one band reaches the caller, after every band has run to its end; with several
// failing, the first band's is raised.
TEST(RowBands, AnErrorInABandIsRaisedOnTheCallerOnceEveryBandHasEnded) {
    for (const std::int32_t bands : {2, 4, 9}) {
        std::atomic<std::int32_t> ran{0};
        try {
            ForEachRowBand(900, bands, [&](std::int32_t band, TRowBand) {
                ++ran;
                if (band % 2 == 1) {
                    throw std::runtime_error("band " + std::to_string(band));
                }
            });
            ADD_FAILURE() << "nothing raised with " << bands << " bands";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "band 1");
        }
        EXPECT_EQ(ran.load(), bands);
    }
}

// The pool has a thread for each core the process may use, the caller's included, up to four:
// rows enough for many bands are split into that many. The suite runs this again on one core
// and on two (taskset), where a pool sized by the machine would have four.
TEST(RowBands, AsManyBandsAsUsableCoresUpToFour) {
    const auto threads = static_cast<std::int32_t>(std::min(UsableCores(), 4U));
    EXPECT_EQ(RowBandCount(10'000, 1), threads);
    EXPECT_EQ(RowBandCount(10'000, 5'000), std::min(threads, 2));
    std::atomic<std::int32_t> ran{0};
    ForEachRowBand(10'000, threads + 2, [&](std::int32_t, TRowBand band) { ran += band.Bottom - band.Top; });
    EXPECT_EQ(ran.load(), 10'000);
}

} // namespace
