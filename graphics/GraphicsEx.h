// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/RGBPicter.h"

#include <cstdint>

// Receives a top-down 24-bit buffer to put on a window 1:1 at its origin; the window
// layer implements it (a paint event), tests can record what was shown.
class TDeviceContext {
public:
    virtual ~TDeviceContext() = default;
    virtual void drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                           std::int32_t bytesPerRow) = 0;
};

// A window's off-screen screen buffer, black at first. Its width must be a multiple of 4:
// its rows are handed over unpadded, which a display that wants rows of whole 32-bit words
// only accepts at such widths. Throws std::bad_alloc when the buffer cannot be made.
class TGraphicsEx {
public:
    TGraphicsEx(std::int32_t width, std::int32_t height);
    TGraphicsEx(const TGraphicsEx&) = delete;
    TGraphicsEx& operator=(const TGraphicsEx&) = delete;

    // Hands the whole picture to the context, top row first, width × 3 bytes per row.
    void Show(TDeviceContext& context) const;

    TOwnedPicter Picter;
};
