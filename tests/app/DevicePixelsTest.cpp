// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DevicePixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A window-like shape in device pixels: an ellipse cut by the window's edge, a column to its
// right and a strip below, the way the game's window is shaped.
QRegion windowLikeShape() {
    const QRegion whole(0, 0, 620, 560);
    const QRegion stage = QRegion(QRect(6, 3, 700, 700), QRegion::Ellipse).intersected(whole);
    return stage.united(QRegion(440, 0, 180, 560)).united(QRegion(0, 500, 620, 60));
}

// The logical pixels whose every device pixel is inside, found pixel by pixel and united row
// by row: slow, plainly right, and in the form a region keeps its rectangles.
QRegion insideByEveryPixel(const QRegion& device, double ratio) {
    const QRect bounds = device.boundingRect();
    const int width = bounds.right() + 1;
    const int height = bounds.bottom() + 1;
    std::vector<bool> in(static_cast<std::size_t>(width * height), false);
    for (const QRect& rect : device) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                in[static_cast<std::size_t>(y * width + x)] = true;
            }
        }
    }
    const auto covered = [&](int x, int y) {
        for (int dy = static_cast<int>(std::floor(y * ratio)); dy < std::ceil((y + 1) * ratio); ++dy) {
            for (int dx = static_cast<int>(std::floor(x * ratio)); dx < std::ceil((x + 1) * ratio); ++dx) {
                if (dx >= width || dy >= height || !in[static_cast<std::size_t>(dy * width + dx)]) {
                    return false;
                }
            }
        }
        return true;
    };
    QRegion logical;
    for (int y = 0; y * ratio < height; ++y) {
        for (int x = 0; x * ratio < width; ++x) {
            if (covered(x, y)) {
                logical += QRect(x, y, 1, 1);
            }
        }
    }
    return logical;
}

TEST(LogicalPixelsInside, AreTheLogicalPixelsWhollyInsideTheDeviceShape) {
    const QRegion device = windowLikeShape();
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.03}) {
        const QRegion expected = insideByEveryPixel(device, ratio);
        const QRegion logical = LogicalPixelsInside(device, ratio);
        // The same rectangles, so the region's own operations see a well-formed region.
        EXPECT_EQ(logical, expected) << ratio;
        EXPECT_TRUE(logical.xored(expected).isEmpty()) << ratio;
    }
    EXPECT_TRUE(LogicalPixelsInside(QRegion(), 2.0).isEmpty());
}

} // namespace
