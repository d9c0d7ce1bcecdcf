// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PrefetchedInflation.h"
#include "graphics/Zlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> sampleBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
    }
    return bytes;
}

// A prefetched stream gives what inflating it in place gives, once; taken again, or never
// prefetched, it is simply inflated; equal bytes elsewhere in memory are another stream.
TEST(PrefetchedInflation, GivesTheInflatedBytesWhetherPrefetchedOrNot) {
    const std::vector<std::uint8_t> original = sampleBytes(300000);
    const std::vector<std::uint8_t> stream = CompressStream(original, 6);
    const std::vector<std::uint8_t> copy = stream;
    PrefetchInflation(stream);
    PrefetchInflation(stream); // a second request for the same bytes starts nothing more
    EXPECT_EQ(InflatePrefetched(copy), original);
    EXPECT_EQ(InflatePrefetched(stream), original);
    EXPECT_EQ(InflatePrefetched(stream), original);
    DropPrefetchedInflations();
}

// A damaged stream fails the same way prefetched or not, when it is taken, not before.
TEST(PrefetchedInflation, ADamagedStreamThrowsWhenTaken) {
    std::vector<std::uint8_t> damaged = CompressStream(sampleBytes(5000), 6);
    damaged[damaged.size() / 2] ^= 0x55;
    damaged.back() ^= 0x55;
    std::string inPlace;
    try {
        DecompressStream(damaged);
    } catch (const TDecompressionError& error) {
        inPlace = error.what();
    }
    ASSERT_FALSE(inPlace.empty());
    PrefetchInflation(damaged);
    try {
        InflatePrefetched(damaged);
        FAIL() << "the damaged stream inflated";
    } catch (const TDecompressionError& error) {
        EXPECT_EQ(error.what(), inPlace);
    }
    // One never taken is dropped quietly.
    PrefetchInflation(damaged);
    DropPrefetchedInflations();
    EXPECT_THROW(InflatePrefetched(damaged), TDecompressionError);
}

} // namespace
