// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DevicePixels.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Column spans [first, end) of one row, in rising order, never touching one another.
using TSpans = std::vector<std::pair<int, int>>;

// The spans of every device row of the region's bounds, read from its rectangles once: a
// region lists its rectangles row band by row band, left to right within a band.
std::vector<TSpans> rowSpans(const QRegion& device, const QRect& bounds) {
    std::vector<TSpans> rows(static_cast<std::size_t>(bounds.height()));
    for (const QRect& rect : device) {
        for (int row = rect.top(); row <= rect.bottom(); ++row) {
            rows[static_cast<std::size_t>(row - bounds.top())].emplace_back(rect.left(), rect.right() + 1);
        }
    }
    return rows;
}

// The columns both rows have inside the shape.
TSpans common(const TSpans& a, const TSpans& b) {
    TSpans both;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        const int first = std::max(i->first, j->first);
        const int end = std::min(i->second, j->second);
        if (first < end) {
            both.emplace_back(first, end);
        }
        if (i->second < j->second) {
            ++i;
        } else {
            ++j;
        }
    }
    return both;
}

} // namespace

QRegion LogicalPixelsInside(const QRegion& device, double ratio) {
    const QRect bounds = device.boundingRect();
    if (bounds.isEmpty()) {
        return {};
    }
    const std::vector<TSpans> deviceRows = rowSpans(device, bounds);
    const auto spansOf = [&](int deviceRow) -> const TSpans& {
        static const TSpans none;
        const int index = deviceRow - bounds.top();
        return index >= 0 && index < bounds.height() ? deviceRows[static_cast<std::size_t>(index)] : none;
    };

    // The region is built whole from its rectangles, row band by row band as a region keeps
    // them: logical rows with the same spans one under the other make one band. Uniting a
    // rectangle per span instead costs time with the square of the window's height.
    std::vector<QRect> rects;
    TSpans band;
    int bandTop = 0;
    int bandRows = 0;
    const auto closeBand = [&] {
        for (const auto& [first, end] : band) {
            rects.emplace_back(first, bandTop, end - first, bandRows);
        }
        band.clear();
        bandRows = 0;
    };
    const int firstRow = static_cast<int>(std::ceil(bounds.top() / ratio));
    const int endRow = static_cast<int>(std::floor((bounds.bottom() + 1) / ratio));
    for (int row = firstRow; row < endRow; ++row) {
        const int firstDeviceRow = static_cast<int>(std::floor(row * ratio));
        const int endDeviceRow = static_cast<int>(std::ceil((row + 1) * ratio));
        // The columns every device row under this logical row has inside the shape.
        TSpans inside = spansOf(firstDeviceRow);
        for (int deviceRow = firstDeviceRow + 1; deviceRow < endDeviceRow && !inside.empty(); ++deviceRow) {
            inside = common(inside, spansOf(deviceRow));
        }
        TSpans logical;
        for (const auto& [first, end] : inside) {
            const int left = static_cast<int>(std::ceil(first / ratio));
            const int right = static_cast<int>(std::floor(end / ratio));
            if (right <= left) {
                continue;
            }
            if (!logical.empty() && logical.back().second >= left) {
                logical.back().second = std::max(logical.back().second, right);
            } else {
                logical.emplace_back(left, right);
            }
        }
        if (bandRows > 0 && logical == band) {
            ++bandRows;
            continue;
        }
        closeBand();
        band = std::move(logical);
        bandTop = row;
        bandRows = band.empty() ? 0 : 1;
    }
    closeBand();
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}
