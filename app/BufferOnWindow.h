// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DevicePixels.h"
#include "graphics/GraphicsEx.h"

#include <QImage>
#include <QRect>

#include <cstdint>

class QPainter;

// Puts an area of the screen buffer (its device pixels) on the window with a painter, 1:1 on
// the window's device pixels, the design area starting at the offset. The area is turned into
// 32-bit pixels here, in the window surface's own format, a strip of rows at a time, so the
// painter only copies rows instead of converting every pixel through its general path.
class TBufferOnWindow : public TDeviceContext {
public:
    TBufferOnWindow(QPainter& painter, const QRect& area, QImage& scratch, const TDevicePixels& device)
        : painter_(painter), area_(area), scratch_(scratch), device_(device) {}
    void drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                   std::int32_t bytesPerRow) override;

private:
    QPainter& painter_;
    QRect area_;
    QImage& scratch_;
    const TDevicePixels& device_;
};
