// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointer/Geometry.h"

#include <cstdint>
#include <optional>

enum class TPointerShape { Arrow, PointingHand, GrabHand };

// What a pointer tracker needs from its window's toolkit. The window implements it with its
// toolkit; a test implements it with a few fields.
class TPointerHost {
public:
    virtual ~TPointerHost() = default;
    // The picture changed in this client area (the whole window when there is none).
    virtual void Invalidate(const std::optional<TRect>& area) = 0;
    virtual void ShowPointer(TPointerShape shape) = 0;
    virtual void StartHoverTimer() = 0;
    virtual void StopHoverTimer() = 0;
    // The pointer's position on the screen now.
    virtual TPoint PointerPosition() const = 0;
    // The window's top-left corner on the screen; client coordinates start there.
    virtual TPoint WindowPosition() const = 0;
    virtual void MoveWindowBy(std::int32_t dx, std::int32_t dy) = 0;
};
