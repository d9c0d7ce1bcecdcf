// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartHeap.h"

#include <malloc.h>

namespace {

// Every picture of the largest screens fits under this; it is the allocator's own limit.
constexpr int kStartMappingThreshold = 32 * 1024 * 1024;
constexpr int kStartTopPad = 32 * 1024 * 1024;
constexpr int kStartTrimThreshold = 256 * 1024 * 1024;
// The allocator's defaults.
constexpr int kTrimThreshold = 128 * 1024;
constexpr int kTopPad = 128 * 1024;

} // namespace

void UseStartHeap() {
    mallopt(M_MMAP_THRESHOLD, kStartMappingThreshold);
    mallopt(M_TOP_PAD, kStartTopPad);
    mallopt(M_TRIM_THRESHOLD, kStartTrimThreshold);
}

void EndStartHeap() {
    mallopt(M_TOP_PAD, kTopPad);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    // The start's freed memory (the decorations' pictures, an early build thrown away for a
    // small screen, the inflated files) stays with the threads that allocated it unless
    // handed back.
    malloc_trim(0);
}
