// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layers/Layer.h"

#include <cstdint>
#include <vector>

// A copy of a list's layer records, back-most first, links included. Count 0 is the
// snapshot of an empty list; Count kNoSnapshot marks the absence of a pending snapshot.
struct TLayerSnapshot {
    static constexpr std::int32_t kNoSnapshot = -1;

    std::int32_t Count = 0;
    std::vector<TLayer> Records;

    void Release() {
        Count = 0;
        Records.clear();
        Records.shrink_to_fit();
    }
};
