// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointer/PointerHost.h"
#include "pointer/PointerRules.h"
#include "pointer/PointerState.h"

#include <cstdint>

class TListOfImages;

// The Kind of the button that drags its window instead of being clicked.
inline constexpr std::int32_t kTitleStripKind = 25;
// Hover ticks of the 200 ms timer after which the feedback shows and goes.
inline constexpr std::int32_t kHintShowTick = 2;
inline constexpr std::int32_t kHintHideTick = 15;
// After a completed click the counter starts past both, so the button is not named again.
inline constexpr std::int32_t kTicksAfterClick = 50;

// Press, follow, release and hover over one window's layers: pressed buttons follow the
// pointer on and off, a completed click activates its button, the title strip drags the
// window, and whatever the rules pick up follows the pointer until it is put down. The
// window is reached only through the host; what lies under the pointer and what a press on
// something that is no button means are the rules'. Positions are client pixels.
class TPointerTracker {
public:
    TPointerTracker(TPointerState& state, TPointerRules& rules, TPointerHost& host, TListOfImages& images)
        : state_(state), rules_(rules), host_(host), images_(images) {}

    // A left-button press. Ignored while another press is still held, so a second mouse
    // button pressed during a drag changes nothing.
    void Press(TPoint at);
    void Move(TPoint at, bool leftHeld);
    void Release(TPoint at, bool leftHeld);
    // Picks the layer up as a press on it at this place would, without a pointer (the
    // keyboard takes it): the rules' PickUp decides what follows, and later moves with the
    // button held and a release carry and put it down. Nothing while something is pressed.
    TLayer* Lift(TLayer& layer, TPoint at);
    // The hover timer's tick. The timer runs only while a tick is awaited: the hint's show
    // at the third tick and its end at the sixteenth, or a leave the window saw; otherwise the
    // tick stops it, and the window sleeps until the pointer or a key wakes it.
    void Tick();
    // The pointer left the window. A pointer resting on a layer is followed by the ticks;
    // once they have stopped, this has the next tick see where the pointer went, as a
    // running timer's next tick would have. Nothing changes before that tick.
    void LeaveWindow();
    // Ends a press as a release at the present place would, without clicking a button, and
    // then leaves the hovered layer; does nothing while nothing is pressed. Run before
    // anything that is not the pointer's own (a keyboard command) changes the window.
    void Settle();
    // Settles, and leaves the hovered layer even when nothing was pressed: run before the
    // window's buttons and palette are freed and made anew, which must leave nothing hanging
    // from the pointer. The next move enters whatever is under it then.
    void SettleAndLeaveHover();
    // The layer is about to be freed: a hovered one is left as if the pointer left it, and
    // neither reference is kept.
    void LayerFreed(const TLayer* layer);

    TLayer* FindLayerAt(TPoint at) const { return rules_.FindLayerAt(at.X, at.Y); }
    const TPointerState& State() const { return state_; }

private:
    void EnterHover(TLayer* layer);
    void LeaveHover(TLayer* layer);
    void LeaveHoveredLayer();
    void DragWindow();
    void ReleaseButton(TLayer& button, TPoint at);
    void ShowButtonState(TLayer& button, std::int32_t buttonState);
    void StartHoverTimer();
    void StopHoverTimer();

    TPointerState& state_;
    TPointerRules& rules_;
    TPointerHost& host_;
    TListOfImages& images_;
};
