// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// zlib failures, carrying zlib's own message text ("data error", "incorrect header check").
class TDecompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class TCompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No stream of ours inflates beyond this; a larger result means a damaged or hostile file.
inline constexpr std::size_t kMaxInflatedBytes = std::size_t{64} << 20;

// Inflates one whole zlib stream (RFC 1950). Throws TDecompressionError on damaged data,
// a stream that ends early, or one that would inflate beyond kMaxInflatedBytes.
std::vector<std::uint8_t> DecompressStream(std::span<const std::uint8_t> input);
// The same into output, whose room is kept from one call to the next so that a caller
// inflating many streams in a row allocates and touches fresh memory once: returns the number
// of bytes inflated, which start output; output may be longer (the rest is left from before
// and means nothing). Throws as DecompressStream does.
std::size_t DecompressStreamInto(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output);

// Deflates into one zlib stream at the given level (the scene file uses 9).
std::vector<std::uint8_t> CompressStream(std::span<const std::uint8_t> input, int level = 9);
