// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layers/Layer.h"
#include "pointer/Geometry.h"

#include <cstdint>

// What the mouse and the hover timer of one window are doing. Owned by the window's state and
// changed by its pointer tracker; the layer references never outlive their layers, since the
// tracker is told of every layer that is freed.
struct TPointerState {
    // The layer that took the left-button press: a button, or the item being dragged.
    TLayer* PressedLayer = nullptr;
    // The layer the pointer rests on, as last seen by a move or a timer tick.
    TLayer* HoverLayer = nullptr;
    // Client position at the press and at each drag step.
    TPoint LastPointerPos;
    // Screen position at the press and at each window-drag step.
    TPoint DragAnchor;
    // Re-entrancy counter of the window drag; 0 while no move is in progress.
    std::int32_t MoveGuard = 0;
    // Timer ticks since the pointer entered HoverLayer.
    std::int32_t HoverTicks = 0;
    // Whether the tracker has the hover timer running.
    bool HoverTimerRunning = false;
};
