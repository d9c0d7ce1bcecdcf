// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

// Work over a picture's rows split into bands on a small pool of threads kept for it. Each
// band must touch only its own rows (reading others that nobody writes is fine); the result
// then does not depend on how the rows were split.

// The number of bands rows are split into: as many as the pool has threads (the caller's
// included), but none under minRows rows; at least 1.
std::int32_t RowBandCount(std::int32_t rows, std::int32_t minRows);

// The band of index `band` when rows are split into `bands` nearly equal bands: [top, bottom).
struct TRowBand {
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
};
TRowBand RowBandAt(std::int32_t rows, std::int32_t bands, std::int32_t band);

// Runs work(band index, its rows) for every band, the first on the calling thread and the
// others on the pool, and returns once all are done. More bands than the pool has threads
// queue up. Where the work throws, the other bands still run to their end, and the error of
// the first band that threw is raised here.
void ForEachRowBand(std::int32_t rows, std::int32_t bands, const std::function<void(std::int32_t, TRowBand)>& work);
