// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Zlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> patternBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 7;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

// A zlib stream of `size` zero bytes, made without holding them all in memory.
std::vector<std::uint8_t> compressedZeros(std::size_t size) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> chunk(1 << 16);
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        const std::size_t piece = std::min(size, zeros.size());
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(piece);
        size -= piece;
        const int flush = size == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            code = deflate(&stream, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

TEST(Zlib, RoundTripsAnySize) {
    // Sizes around the first buffer step, and highly compressible data that must grow the
    // buffer many times over its small input.
    for (std::size_t size : {0u, 1u, 255u, 256u, 257u, 4096u, 300000u}) {
        SCOPED_TRACE(size);
        const auto bytes = patternBytes(size);
        EXPECT_EQ(DecompressStream(CompressStream(bytes)), bytes);
    }
    const std::vector<std::uint8_t> zeros(5 << 20, 0);
    const auto stream = CompressStream(zeros, 9);
    EXPECT_LT(stream.size(), zeros.size() / 100);
    EXPECT_EQ(DecompressStream(stream), zeros);
}

TEST(Zlib, CompressStreamMakesStreamsZlibReads) {
    const auto bytes = patternBytes(1000);
    for (int level : {1, 6, 9}) {
        const auto stream = CompressStream(bytes, level);
        std::vector<std::uint8_t> back(bytes.size());
        uLongf size = back.size();
        ASSERT_EQ(uncompress(back.data(), &size, stream.data(), stream.size()), Z_OK);
        EXPECT_EQ(back, bytes);
    }
}

TEST(Zlib, DamagedStreamsThrowWithZlibsKindOfMessage) {
    const auto good = CompressStream(patternBytes(5000));
    auto flipped = good;
    flipped[flipped.size() / 2] ^= 0xFF;
    auto badChecksum = good;
    badChecksum.back() ^= 0x01;
    const std::string text = "not a zlib stream at all";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
        const char* message; // nullptr: any message
    };
    const Case cases[] = {
        {"plain text", {text.begin(), text.end()}, "incorrect header check"},
        {"empty", {}, "unexpected end of stream"},
        {"header only", {good.begin(), good.begin() + 2}, "unexpected end of stream"},
        {"cut in half", {good.begin(), good.begin() + good.size() / 2}, "unexpected end of stream"},
        {"checksum missing", {good.begin(), good.end() - 4}, "unexpected end of stream"},
        {"checksum wrong", badChecksum, "incorrect data check"},
        {"corrupted middle", flipped, nullptr},
    };
    // Also into a buffer kept from a larger stream before: the leftover room changes nothing.
    TInflateRoom kept;
    DecompressStreamInto(CompressStream(patternBytes(20000)), kept);
    for (const Case& c : cases) {
        for (const bool into : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (into ? " into a kept buffer" : ""));
            try {
                if (into) {
                    DecompressStreamInto(c.input, kept);
                } else {
                    DecompressStream(c.input);
                }
                ADD_FAILURE() << "no error";
            } catch (const TDecompressionError& error) {
                if (c.message != nullptr) {
                    EXPECT_STREQ(error.what(), c.message);
                } else {
                    EXPECT_STRNE(error.what(), "");
                }
            }
        }
    }
}

// A buffer kept from stream to stream, larger or smaller than the next, holds each stream's
// bytes at its start.
TEST(Zlib, AKeptBufferInflatesEachStreamInTurn) {
    TInflateRoom kept;
    for (const std::size_t size : {std::size_t{70000}, std::size_t{10}, std::size_t{0}, std::size_t{300000}}) {
        const auto bytes = patternBytes(size);
        const std::size_t inflated = DecompressStreamInto(CompressStream(bytes), kept);
        ASSERT_EQ(inflated, size);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), kept.begin())) << size;
    }
}

// Every picture compiled into the game, inflated one after another into one kept buffer as a
// loader does, gives the bytes zlib gives, at both sizes; so do the scene files of the fuzz
// corpus that are zlib streams.
TEST(Zlib, TheShippedStreamsInflateToZlibsBytes) {
    TInflateRoom kept;
    std::size_t checked = 0;
    for (const char* folder : {"resources/images", "resources/2x", "fuzz/corpus/fuzz_scene_file"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(PIPPA_SOURCE_DIR) / folder)) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> stream{std::istreambuf_iterator<char>(file), {}};
            // The largest picture inflates to under 5 MiB.
            std::vector<std::uint8_t> expected(std::size_t{8} << 20);
            uLongf size = expected.size();
            if (uncompress(expected.data(), &size, stream.data(), stream.size()) != Z_OK) {
                EXPECT_THROW(DecompressStream(stream), TDecompressionError) << entry.path();
                continue;
            }
            expected.resize(size);
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(DecompressStream(stream), expected);
            ASSERT_EQ(DecompressStreamInto(stream, kept), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), kept.begin()));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0U);
}

// Bytes after the stream's end are not read, as zlib does not read them.
TEST(Zlib, BytesAfterTheStreamAreLeftAlone) {
    const auto bytes = patternBytes(3000);
    auto stream = CompressStream(bytes);
    const std::string trailer = "trailing bytes";
    stream.insert(stream.end(), trailer.begin(), trailer.end());
    EXPECT_EQ(DecompressStream(stream), bytes);
}

TEST(Zlib, RefusesStreamsThatInflateBeyondTheLimit) {
    EXPECT_EQ(DecompressStream(compressedZeros(kMaxInflatedBytes)).size(), kMaxInflatedBytes);
    EXPECT_THROW(DecompressStream(compressedZeros(kMaxInflatedBytes + 1)), TDecompressionError);
    // Also when the buffer kept from before already has room for more.
    TInflateRoom kept(kMaxInflatedBytes + 4096);
    EXPECT_THROW(DecompressStreamInto(compressedZeros(kMaxInflatedBytes + 1), kept), TDecompressionError);
}

} // namespace
