// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/AreaResample.h"
#include "graphics/PictureLoader.h"
#include "graphics/RGBPicter.h"

#include <memory>
#include <string_view>
#include <vector>

// Pictures loaded ahead of the build that asks for them, several at a time on a few threads of
// their own: each picture is decoded and resampled independently of the others, so the result
// is the same picture the build would have loaded itself, only sooner. Given to a store as its
// loader for the length of a build; what the build did not take is dropped when it ends,
// whether the build finished or failed. The build takes from one thread.
class TPicturesAhead : public TPictureLoader {
public:
    // Starts loading the pictures at the store scale, in the order given (the largest first is
    // best).
    TPicturesAhead(const std::vector<TPictureRequest>& requests, double scale);
    // Waits for the loads under way, drops the pictures nobody took, and ends the threads.
    ~TPicturesAhead() override;
    TPicturesAhead(const TPicturesAhead&) = delete;
    TPicturesAhead& operator=(const TPicturesAhead&) = delete;

    // More pictures to load. Requests already waiting stay; a name asked for twice is loaded
    // twice, once for each time the build takes it.
    void Add(const std::vector<TPictureRequest>& requests, double scale);

    // Moves the picture loaded ahead for this name, kind and scale into picture and returns
    // true: a picture being loaded is waited for, one not begun yet is loaded here, at once.
    // Returns false, leaving picture as it was, when none was asked for or its load failed.
    bool Take(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind);

    // The picture loaded ahead, or else loaded here as the resources' loader does, which
    // reports what goes wrong, in the build's own order.
    void Load(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) override;

    struct TPrefetches;

private:
    void Drop();

    std::unique_ptr<TPrefetches> store_;
};
