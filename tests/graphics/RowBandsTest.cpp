// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/RowBands.h"

#include <gtest/gtest.h>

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

} // namespace
