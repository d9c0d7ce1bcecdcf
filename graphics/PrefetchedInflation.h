// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Inflations started ahead of the code that needs them, each on a thread of its own, so that
// the large pictures of the start inflate side by side while the loading goes on in order.
// An inflation is matched by the very bytes it was started for (the same place in memory).

// Starts inflating the zlib stream on a thread of its own; the bytes must outlive the call
// that takes the result.
void PrefetchInflation(std::span<const std::uint8_t> stream);

// The inflated stream: the prefetched result for these bytes when there is one (waiting for
// it if it is still being made), which is then forgotten; otherwise inflated here. Throws
// what DecompressStream throws, also for a prefetched stream.
std::vector<std::uint8_t> InflatePrefetched(std::span<const std::uint8_t> stream);

// Waits for the prefetched inflations nobody took and frees them.
void DropPrefetchedInflations();
