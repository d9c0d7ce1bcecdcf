// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointer/DirtyRects.h"

#include <algorithm>

namespace {

// The margin is not taken where it would leave the window.
std::int32_t growDown(std::int32_t edge) {
    return edge > 0 ? edge - 1 : edge;
}

} // namespace

TRect DragLayerBy(TPointerState& pointer, std::int32_t x, std::int32_t y, TLayer& layer) {
    const std::int32_t oldLeft = layer.Left;
    const std::int32_t oldTop = layer.Top;
    layer.Left += x - pointer.LastPointerPos.X;
    layer.Top += y - pointer.LastPointerPos.Y;
    pointer.LastPointerPos = {x, y};

    return TRect{growDown(std::min(oldLeft, layer.Left)), growDown(std::min(oldTop, layer.Top)),
                 std::max(oldLeft, layer.Left) + 1 + layer.Width, std::max(oldTop, layer.Top) + 1 + layer.Height};
}

std::optional<TRect> UnionDirtyRect(const TLayer* a, const TLayer* b) {
    if (a == nullptr && b == nullptr) {
        return std::nullopt;
    }
    if (a == nullptr) {
        a = b;
    }
    if (b == nullptr) {
        b = a;
    }
    return TRect{growDown(std::min(a->Left, b->Left)), growDown(std::min(a->Top, b->Top)),
                 std::max(a->Left + a->Width, b->Left + b->Width) + 1,
                 std::max(a->Top + a->Height, b->Top + b->Height) + 1};
}
