// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

class TMainForm;

// The Kind of the strip that drags the window.
inline constexpr std::int32_t kTitleStripKind = 25;
// Hover ticks of the 200 ms timer after which the hint shows and goes.
inline constexpr std::int32_t kHintShowTick = 2;
inline constexpr std::int32_t kHintHideTick = 15;
// After a completed click the counter starts past both, so the button shows no hint again.
inline constexpr std::int32_t kTicksAfterClick = 50;

// The pointer's screen position minus the origin.
TPoint CursorPosRelative(std::int32_t originX, std::int32_t originY);

// What the mouse and the hover timer do in the main window: hit tests over the scene, the
// palette and the buttons, dragging parts and the window, button looks, hover hints.
class TPointerInteraction {
public:
    TPointerInteraction(TGame& game, TMainForm& form) : game_(game), form_(form) {}

    TLayer* FindLayerAt(std::int32_t x, std::int32_t y) const;
    void PointerDown(std::int32_t x, std::int32_t y);
    void PointerMove(std::int32_t x, std::int32_t y, bool leftHeld);
    void PointerUp(std::int32_t x, std::int32_t y, bool leftHeld);
    void TimerTick();
    void EnterHover(TLayer* layer);
    void LeaveHover(TLayer* layer);

private:
    void DropPart();
    void ReleaseButton(std::int32_t x, std::int32_t y);
    void DragWindow();

    TGame& game_;
    TMainForm& form_;
};
