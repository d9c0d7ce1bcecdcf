// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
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

// Bytes whose room is not filled in when it grows: an inflater writes every byte it reports,
// and filling a large room first would touch memory the stream never reaches, a fresh page of
// memory at every 4 KB.
template <typename T> struct TUnfilledAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = TUnfilledAllocator<U>; };
    TUnfilledAllocator() = default;
    template <typename U> TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept {}
    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... TArguments> void construct(U* at, TArguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<TArguments>(arguments)...);
    }
};
using TInflateRoom = std::vector<std::uint8_t, TUnfilledAllocator<std::uint8_t>>;

// Inflates one whole zlib stream (RFC 1950): exactly its bytes, with no room beyond them.
// Throws TDecompressionError on damaged data, a stream that ends early, or one that would
// inflate beyond kMaxInflatedBytes.
std::vector<std::uint8_t> DecompressStream(std::span<const std::uint8_t> input);
// The same into output, whose room is kept from one call to the next so that a caller
// inflating many streams in a row allocates and touches fresh memory once: returns the number
// of bytes inflated, which start output; output may be longer (the rest is left from before,
// or never written, and means nothing). Throws as DecompressStream does.
std::size_t DecompressStreamInto(std::span<const std::uint8_t> input, TInflateRoom& output);

// Deflates into one zlib stream at the given level (the scene file uses 9).
std::vector<std::uint8_t> CompressStream(std::span<const std::uint8_t> input, int level = 9);
