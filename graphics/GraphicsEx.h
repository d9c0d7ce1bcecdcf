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

// A window's off-screen screen buffer. Its width must be a multiple of 4.
class TGraphicsEx {
public:
    TGraphicsEx(std::int32_t width, std::int32_t height);
    ~TGraphicsEx();
    TGraphicsEx(const TGraphicsEx&) = delete;
    TGraphicsEx& operator=(const TGraphicsEx&) = delete;

    void Show(TDeviceContext& context) const;

    TRGBPicter* Picter = nullptr;
};
