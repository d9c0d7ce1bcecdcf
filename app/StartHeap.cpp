// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartHeap.h"

#include <malloc.h>

namespace {

// Every picture of the largest screens fits under this; it is the allocator's own limit.
constexpr int kStartMappingThreshold = 32 * 1024 * 1024;
// The heap grows by this much beyond what is asked at a time; as much stays when it shrinks,
// so the memory left over after the start stays this small.
constexpr int kStartTopPad = 4 * 1024 * 1024;
// The allocator's default.
constexpr int kTopPad = 128 * 1024;

} // namespace

void UseStartHeap() {
    mallopt(M_MMAP_THRESHOLD, kStartMappingThreshold);
    mallopt(M_TOP_PAD, kStartTopPad);
}

void EndStartHeap() {
    mallopt(M_TOP_PAD, kTopPad);
    // The start's freed memory (the decorations' pictures, an early build thrown away for a
    // small screen, the inflated files) stays with the threads that allocated it unless
    // handed back.
    malloc_trim(0);
}
