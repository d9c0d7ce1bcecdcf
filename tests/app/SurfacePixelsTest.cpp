// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SurfacePixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(SurfacePixels, PutsBlueGreenRedBytesIntoOpaqueRgbPixels) {
    const std::uint8_t bgr[] = {0x01, 0x02, 0x03, 0xff, 0x00, 0x80};
    std::uint32_t out[2] = {};
    Bgr24ToRgb32(bgr, out, 2);
    EXPECT_EQ(out[0], 0xff030201U);
    EXPECT_EQ(out[1], 0xff8000ffU);
}

// Every width around the four-pixel steps, from every byte alignment, each row in a heap block
// of its exact size so that a read past its last pixel is seen by the address sanitizer.
TEST(SurfacePixels, RowsOfAnyWidthEqualThePlainConversion) {
    for (const std::int32_t width : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 63, 64, 65, 181}) {
        for (const std::int32_t skip : {0, 1, 2, 3}) {
            const std::size_t bytes = static_cast<std::size_t>(width) * 3 + skip;
            const auto row = std::make_unique<std::uint8_t[]>(bytes);
            for (std::size_t i = 0; i < bytes; ++i) {
                row[i] = static_cast<std::uint8_t>(i * 37 + width);
            }
            std::vector<std::uint32_t> fast(width + 1, 0x12345678U);
            std::vector<std::uint32_t> plain(width + 1, 0x12345678U);
            Bgr24ToRgb32(row.get() + skip, fast.data(), width);
            Bgr24ToRgb32Plain(row.get() + skip, plain.data(), width);
            EXPECT_EQ(fast, plain) << "width " << width << ", skip " << skip;
        }
    }
}

} // namespace
