// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BufferOnWindow.h"

#include "app/SurfacePixels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Rows converted and drawn at a time: a strip of the widest window stays within the
// processor's second-level cache, and the scratch picture stays this small whatever the area.
constexpr int kStripRows = 32;

// True where strips drawn one below the other land on whole device rows: the logical position
// of each strip, multiplied back by a power-of-two ratio, is exact.
bool StripsLandExactly(double ratio) {
    int exponent = 0;
    return std::frexp(ratio, &exponent) == 0.5;
}

} // namespace

void TBufferOnWindow::drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                                std::int32_t bytesPerRow) {
    const QRect area = area_.intersected(QRect(0, 0, width, height));
    if (area.isEmpty()) {
        return;
    }
    const int stripRows = StripsLandExactly(device_.Ratio) ? std::min(kStripRows, area.height()) : area.height();
    if (scratch_.width() < area.width() || scratch_.height() < stripRows) {
        scratch_ = QImage(QSize(area.width(), stripRows).expandedTo(scratch_.size()), QImage::Format_RGB32);
    }
    scratch_.setDevicePixelRatio(device_.Ratio);
    for (int top = 0; top < area.height(); top += stripRows) {
        const QRect strip(area.left(), area.top() + top, area.width(), std::min(stripRows, area.height() - top));
        for (int row = 0; row < strip.height(); ++row) {
            const std::uint8_t* from =
                bits + static_cast<std::size_t>(strip.top() + row) * bytesPerRow + strip.left() * kBytesPerPixel;
            Bgr24ToRgb32(from, reinterpret_cast<std::uint32_t*>(scratch_.scanLine(row)), strip.width());
        }
        const QPoint at = strip.topLeft() + device_.Offset;
        painter_.drawImage(QPointF(at.x() / device_.Ratio, at.y() / device_.Ratio), scratch_,
                           QRectF(QPointF(0, 0), QSizeF(strip.size())));
    }
}
