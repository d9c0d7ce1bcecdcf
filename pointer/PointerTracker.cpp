// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointer/PointerTracker.h"

#include "graphics/ListOfImages.h"
#include "layers/Compositor.h"
#include "pointer/DirtyRects.h"

namespace {

bool isButton(const TLayer* layer) {
    return layer != nullptr && (layer->Flags & lfButton) != 0;
}

// A move delivered while the window is being moved comes in with the guard at this value.
constexpr std::int32_t kNestedMove = 2;

} // namespace

void TPointerTracker::ShowButtonState(TLayer& button, std::int32_t buttonState) {
    SetButtonState(&button, buttonState, images_);
}

void TPointerTracker::StartHoverTimer() {
    state_.HoverTimerRunning = true;
    host_.StartHoverTimer();
}

void TPointerTracker::StopHoverTimer() {
    state_.HoverTimerRunning = false;
    host_.StopHoverTimer();
}

void TPointerTracker::Press(TPoint at) {
    if (state_.PressedLayer != nullptr) {
        return;
    }
    rules_.HideFeedback();
    state_.LastPointerPos = at;
    const TPoint window = host_.WindowPosition();
    state_.DragAnchor = {window.X + at.X, window.Y + at.Y};
    StopHoverTimer();

    TLayer* pressed = FindLayerAt(at);
    state_.PressedLayer = pressed;
    if (pressed == nullptr) {
        return;
    }
    if (isButton(pressed)) {
        ShowButtonState(*pressed, lsPressed);
        // A button without a picture (the title strip) has nothing to repaint.
        if (pressed->ImageIndex != kNoImage) {
            host_.Invalidate(UnionDirtyRect(pressed, pressed));
        }
        return;
    }
    state_.PressedLayer = rules_.PickUp(*pressed);
}

TLayer* TPointerTracker::Lift(TLayer& layer, TPoint at) {
    if (state_.PressedLayer != nullptr || isButton(&layer)) {
        return nullptr;
    }
    rules_.HideFeedback();
    state_.LastPointerPos = at;
    state_.PressedLayer = rules_.PickUp(layer);
    return state_.PressedLayer;
}

void TPointerTracker::DragWindow() {
    ++state_.MoveGuard;
    const TPoint p = host_.PointerPosition();
    if (state_.MoveGuard != kNestedMove) {
        state_.MoveGuard = 1;
        host_.MoveWindowBy(p.X - state_.DragAnchor.X, p.Y - state_.DragAnchor.Y);
        state_.MoveGuard = 0;
    }
    state_.DragAnchor = p;
}

void TPointerTracker::Move(TPoint at, bool leftHeld) {
    TLayer* pressed = state_.PressedLayer;
    if (isButton(pressed) && pressed->Kind == kTitleStripKind) {
        DragWindow();
        return;
    }
    if (isButton(pressed)) {
        const std::int32_t wanted = FindLayerAt(at) == pressed ? lsPressed : lsNormal;
        if (wanted != pressed->State) {
            ShowButtonState(*pressed, wanted);
            host_.Invalidate(UnionDirtyRect(pressed, pressed));
            host_.ShowPointer(wanted == lsPressed ? TPointerShape::PointingHand : TPointerShape::Arrow);
        }
    } else if (pressed != nullptr) {
        host_.Invalidate(DragLayerBy(state_, at.X, at.Y, *pressed));
    }
    if (leftHeld) {
        return;
    }
    TLayer* hovered = FindLayerAt(at);
    if (hovered == state_.HoverLayer) {
        return;
    }
    LeaveHover(state_.HoverLayer);
    EnterHover(hovered);
    host_.Invalidate(UnionDirtyRect(state_.HoverLayer, hovered));
    state_.HoverLayer = hovered;
}

void TPointerTracker::ReleaseButton(TLayer& button, TPoint at) {
    state_.PressedLayer = nullptr;
    if (FindLayerAt(at) != &button) {
        return;
    }
    rules_.ActivateLayer(button);
    // What the click ran may have replaced what was under the pointer; the button itself
    // lives as long as its window.
    EnterHover(&button);
    state_.HoverTicks = kTicksAfterClick;
    state_.HoverLayer = &button;
}

void TPointerTracker::Release(TPoint at, bool leftHeld) {
    TLayer* pressed = state_.PressedLayer;
    if (pressed == nullptr || leftHeld) {
        return;
    }
    if (isButton(pressed)) {
        ReleaseButton(*pressed, at);
        return;
    }
    state_.PressedLayer = nullptr;
    rules_.PutDown(*pressed);
}

void TPointerTracker::Settle() {
    TLayer* pressed = state_.PressedLayer;
    if (pressed == nullptr) {
        return;
    }
    state_.PressedLayer = nullptr;
    if (isButton(pressed)) {
        // As a release away from the button: it runs nothing and shows its normal look.
        if (pressed->State != lsNormal) {
            ShowButtonState(*pressed, lsNormal);
            host_.Invalidate(UnionDirtyRect(pressed, pressed));
        }
    } else {
        rules_.PutDown(*pressed);
    }
    // Hover tracking was suspended by the press; the next move enters whatever is under the
    // pointer then.
    LeaveHoveredLayer();
}

void TPointerTracker::SettleAndLeaveHover() {
    Settle();
    LeaveHoveredLayer();
}

void TPointerTracker::LeaveHoveredLayer() {
    TLayer* hovered = state_.HoverLayer;
    if (hovered != nullptr) {
        state_.HoverLayer = nullptr;
        LeaveHover(hovered);
        if (isButton(hovered)) {
            host_.Invalidate(UnionDirtyRect(hovered, hovered));
        }
    }
}

void TPointerTracker::LayerFreed(const TLayer* layer) {
    if (state_.PressedLayer == layer) {
        state_.PressedLayer = nullptr;
    }
    if (state_.HoverLayer == layer) {
        state_.HoverLayer = nullptr;
        // The record is still readable while it is being freed.
        LeaveHover(const_cast<TLayer*>(layer));
    }
}

void TPointerTracker::EnterHover(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isButton(layer)) {
        ShowButtonState(*layer, lsHover);
        // The title strip keeps whatever pointer is shown.
        if (layer->Kind != kTitleStripKind) {
            host_.ShowPointer(TPointerShape::PointingHand);
        }
    } else if (const auto shape = rules_.ShapeOver(*layer)) {
        host_.ShowPointer(*shape);
    }
    state_.HoverTicks = 0;
    StartHoverTimer();
}

void TPointerTracker::LeaveHover(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isButton(layer)) {
        ShowButtonState(*layer, lsNormal);
    }
    host_.ShowPointer(TPointerShape::Arrow);
    StopHoverTimer();
    rules_.HideFeedback();
}

void TPointerTracker::Tick() {
    const TPoint screen = host_.PointerPosition();
    const TPoint window = host_.WindowPosition();
    TLayer* hovered = FindLayerAt({screen.X - window.X, screen.Y - window.Y});
    TLayer* current = state_.HoverLayer;
    if (hovered != current) {
        // The pointer left the layer without a move reaching the window (it left the
        // window). The next move enters whatever is under it now.
        LeaveHover(current);
        if (isButton(current)) {
            host_.Invalidate(UnionDirtyRect(current, current));
        }
        StopHoverTimer();
        state_.HoverLayer = nullptr;
    } else if (current != nullptr) {
        if (state_.HoverTicks == kHintShowTick) {
            rules_.ShowFeedback(*current);
        } else if (state_.HoverTicks == kHintHideTick) {
            rules_.HideFeedback();
        }
    }
    ++state_.HoverTicks;
    // Past the hint's end a tick changes nothing until the pointer leaves the window, which
    // the window reports.
    if (state_.HoverLayer == nullptr || state_.HoverTicks > kHintHideTick) {
        StopHoverTimer();
    }
}

void TPointerTracker::LeaveWindow() {
    // A press holds the hover until its release, and with nothing hovered no tick has
    // anything to leave.
    if (state_.PressedLayer != nullptr || state_.HoverLayer == nullptr) {
        return;
    }
    // A running timer keeps its pace: its next tick comes as it would have.
    if (!state_.HoverTimerRunning) {
        StartHoverTimer();
    }
}
