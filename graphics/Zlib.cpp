// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Zlib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr std::size_t kInitialStep = 256;
// The whole-buffer inflater's first room: the pictures inflate to 2 to 25 times their stream.
constexpr std::size_t kFirstRoom = std::size_t{64} << 10;
constexpr std::size_t kFirstRatio = 16;

// zlib counts in 32-bit units; feed and drain it in pieces it can count.
constexpr std::size_t kMaxChunk = UINT_MAX;

std::string zlibMessage(const z_stream& stream, int code) {
    return stream.msg != nullptr ? std::string(stream.msg) : std::string(zError(code));
}

class Inflater {
public:
    Inflater() {
        const int code = inflateInit(&stream_);
        if (code != Z_OK) {
            throw TDecompressionError(zlibMessage(stream_, code));
        }
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};

// zlib's own inflation, a piece at a time: for the streams the whole-buffer inflater refuses, so
// that what is raised, or inflated, is zlib's.
std::size_t streamInflateInto(std::span<const std::uint8_t> input, TInflateRoom& output) {
    // The buffer starts at the input size made up to a multiple of 256, or the room left from
    // before when that is more, and doubles each time zlib runs out of room, so a large
    // picture costs a few reallocations, not thousands.
    std::size_t capacity = std::max(kInitialStep, (input.size() + kInitialStep - 1) / kInitialStep * kInitialStep);
    capacity = std::min(capacity, kMaxInflatedBytes);
    if (output.size() < capacity) {
        output.resize(capacity);
    } else if (output.size() > kMaxInflatedBytes) {
        // Room beyond the limit is not used: the stream is still refused where it passes it.
        output.resize(kMaxInflatedBytes);
    }

    Inflater inflater;
    z_stream& stream = inflater.stream();
    const std::uint8_t* next = input.data();
    std::size_t remainingInput = input.size();
    std::size_t produced = 0;

    for (;;) {
        if (produced == output.size()) {
            if (output.size() >= kMaxInflatedBytes) {
                throw TDecompressionError("inflated data too large");
            }
            output.resize(std::min(output.size() * 2, kMaxInflatedBytes));
        }
        const std::size_t inChunk = std::min(remainingInput, kMaxChunk);
        const std::size_t outChunk = std::min(output.size() - produced, kMaxChunk);
        stream.next_in = const_cast<Bytef*>(next);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(outChunk);

        const int code = inflate(&stream, Z_NO_FLUSH);
        const std::size_t consumed = inChunk - stream.avail_in;
        next += consumed;
        remainingInput -= consumed;
        produced += outChunk - stream.avail_out;

        if (code == Z_STREAM_END) {
            break;
        }
        if (code == Z_BUF_ERROR || (code == Z_OK && remainingInput == 0 && stream.avail_out != 0)) {
            // No progress possible: either the output is full (grow and go on) or the
            // input ran out before the stream's end marker.
            if (stream.avail_out == 0) {
                continue;
            }
            throw TDecompressionError("unexpected end of stream");
        }
        if (code != Z_OK) {
            throw TDecompressionError(zlibMessage(stream, code));
        }
    }
    return produced;
}

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// The whole-buffer inflater's state, one per thread that inflates, made at its first stream.
libdeflate_decompressor* threadDecompressor() {
    thread_local const std::unique_ptr<libdeflate_decompressor, TDecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

} // namespace

std::size_t DecompressStreamInto(std::span<const std::uint8_t> input, TInflateRoom& output) {
    // The whole stream is inflated in one call, two to three times as fast as zlib, into room
    // that must hold all of it: the room left from before, or a first guess that holds the
    // pictures' usual ratio, doubled as long as it is too small. A stream the inflater refuses
    // (damaged, or beyond kMaxInflatedBytes) goes to zlib, which tells what is wrong with it in
    // its own words; for a valid stream both give the same bytes.
    libdeflate_decompressor* decompressor = threadDecompressor();
    if (decompressor == nullptr) {
        return streamInflateInto(input, output);
    }
    // What the room held before means nothing: growing it copies none of that.
    const auto growTo = [&output](std::size_t size) {
        output.clear();
        output.resize(size);
    };
    const std::size_t guess = std::max(kFirstRoom, input.size() * kFirstRatio);
    if (output.size() < guess) {
        growTo(std::min(guess, kMaxInflatedBytes));
    } else if (output.size() > kMaxInflatedBytes) {
        output.resize(kMaxInflatedBytes);
    }
    for (;;) {
        std::size_t produced = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(decompressor, input.data(), input.size(),
                                                                    output.data(), output.size(), &produced);
        if (result == LIBDEFLATE_SUCCESS) {
            return produced;
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || output.size() >= kMaxInflatedBytes) {
            return streamInflateInto(input, output);
        }
        growTo(std::min(output.size() * 2, kMaxInflatedBytes));
    }
}

std::vector<std::uint8_t> DecompressStream(std::span<const std::uint8_t> input) {
    TInflateRoom room;
    const std::size_t inflated = DecompressStreamInto(input, room);
    return std::vector<std::uint8_t>(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(inflated));
}

std::vector<std::uint8_t> CompressStream(std::span<const std::uint8_t> input, int level) {
    if (input.size() > kMaxChunk) {
        throw TCompressionError(zError(Z_BUF_ERROR));
    }
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    std::vector<std::uint8_t> output(size);
    const int code = compress2(output.data(), &size, input.data(), static_cast<uLong>(input.size()), level);
    if (code != Z_OK) {
        throw TCompressionError(zError(code));
    }
    output.resize(size);
    return output;
}
