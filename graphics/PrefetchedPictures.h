// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/AreaResample.h"
#include "graphics/RGBPicter.h"

#include <string>
#include <string_view>
#include <vector>

// Pictures loaded ahead of the build that asks for them, several at a time on a few threads of
// their own: each picture is decoded and resampled independently of the others, so the result
// is the same picture the build would have loaded itself, only sooner.

// One picture a build loads: its resource name and how it is resampled.
struct TPictureRequest {
    std::string Name;
    TPictureKind Kind = TPictureKind::Keyed;
};

// Starts loading the pictures at the store scale, in the order given (the largest first is
// best). Requests already waiting from an earlier call stay; a name asked for twice is loaded
// twice, once for each time the build takes it.
void PrefetchPictures(const std::vector<TPictureRequest>& requests, double scale);

// Moves the prefetched picture of this name, kind and scale into picture and returns true: a
// picture being loaded is waited for, one not begun yet is loaded here, at once. Returns false,
// leaving picture as it was, when none was asked for or its load failed: the caller then loads
// it itself and reports what goes wrong, in its own order.
bool TakePrefetchedPicture(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind);

// Waits for the loads under way, drops the pictures nobody took, and ends the threads.
void DropPrefetchedPictures();

// The pictures of a build loaded ahead for as long as the scope lasts: begun at its start, and
// what the build did not take dropped at its end, whether the build finished or failed.
class TPrefetchScope {
public:
    TPrefetchScope(const std::vector<TPictureRequest>& requests, double scale) { PrefetchPictures(requests, scale); }
    ~TPrefetchScope() { DropPrefetchedPictures(); }
    TPrefetchScope(const TPrefetchScope&) = delete;
    TPrefetchScope& operator=(const TPrefetchScope&) = delete;
};
