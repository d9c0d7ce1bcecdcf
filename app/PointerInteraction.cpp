// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PointerInteraction.h"

#include "app/Commands.h"
#include "app/DirtyRects.h"
#include "app/MainForm.h"
#include "app/UndoRedoButtons.h"
#include "layers/Compositor.h"

#include <QCursor>

namespace {

bool isButton(const TLayer* layer) {
    return layer != nullptr && (layer->Flags & lfButton) != 0;
}
bool isPalette(const TLayer* layer) {
    return layer != nullptr && (layer->Flags & lfPaletteSource) != 0;
}
bool isPart(const TLayer* layer) {
    return layer != nullptr && (layer->Flags & lfMovable) != 0;
}

} // namespace

TPoint CursorPosRelative(std::int32_t originX, std::int32_t originY) {
    const QPoint pos = QCursor::pos();
    return {pos.x() - originX, pos.y() - originY};
}

TLayer* TPointerInteraction::FindLayerAt(std::int32_t x, std::int32_t y) const {
    const TSceneState& scene = game_.Scene;
    // An opaque pixel of a placed part wins over everything; only where no opaque pixel is
    // under the pointer does the rectangle of a part, then of a palette item, count.
    if (TLayer* layer = scene.ActiveScene->HitTest(x, y, true)) {
        return layer;
    }
    if (TLayer* layer = scene.PaletteLayers->HitTest(x, y, true)) {
        return layer;
    }
    if (TLayer* layer = scene.ButtonLayers->HitTest(x, y, true)) {
        return layer;
    }
    if (TLayer* layer = scene.ActiveScene->HitTest(x, y, false)) {
        return layer;
    }
    return scene.PaletteLayers->HitTest(x, y, false);
}

void TPointerInteraction::PointerDown(std::int32_t x, std::int32_t y) {
    TPointerState& pointer = game_.Pointer;
    TListOfLayers& active = *game_.Scene.ActiveScene;

    form_.Hints().ReleaseHintBalloon();
    pointer.LastPointerPos = {x, y};
    pointer.DragAnchor = {form_.x() + x, form_.y() + y};
    form_.StopHoverTimer();

    pointer.PressedLayer = FindLayerAt(x, y);
    TLayer* pressed = pointer.PressedLayer;
    if (pressed == nullptr) {
        return;
    }
    if (isButton(pressed)) {
        SetButtonState(pressed, lsPressed, game_.Pictures.ImageStore);
        if (pressed->ImageIndex != -1) {
            form_.MarkDirty(UnionDirtyRect(pointer, pressed, pressed));
        }
        return;
    }
    active.TakeSnapshot();
    pointer.SnapshotTaken = true;
    if (isPalette(pressed)) {
        // The copy stands at the front of the scene exactly over the palette item.
        pressed = active.AddLayer(pressed->Left, pressed->Top, pressed->ImageIndex, pressed->DrawMode, lfMovable);
    }
    if (!isPart(pressed)) {
        pressed = nullptr;
    }
    pointer.PressedLayer = pressed;
    active.BringToFront(pressed);
    form_.MarkDirty(std::nullopt);
}

void TPointerInteraction::DragWindow() {
    TPointerState& pointer = game_.Pointer;
    ++pointer.MoveGuard;
    const QPoint p = QCursor::pos();
    // A move delivered while the window is being moved only updates the anchor.
    if (pointer.MoveGuard != 2) {
        pointer.MoveGuard = 1;
        form_.move(form_.x() + p.x() - pointer.DragAnchor.X, form_.y() + p.y() - pointer.DragAnchor.Y);
        pointer.MoveGuard = 0;
    }
    pointer.DragAnchor = {p.x(), p.y()};
}

void TPointerInteraction::PointerMove(std::int32_t x, std::int32_t y, bool leftHeld) {
    TPointerState& pointer = game_.Pointer;
    TLayer* pressed = pointer.PressedLayer;
    if (isButton(pressed) && pressed->Kind == kTitleStripKind) {
        DragWindow();
        return;
    }
    if (isButton(pressed)) {
        const std::int32_t wanted = FindLayerAt(x, y) == pressed ? lsPressed : lsNormal;
        if (wanted != pressed->State) {
            SetButtonState(pressed, wanted, game_.Pictures.ImageStore);
            form_.MarkDirty(UnionDirtyRect(pointer, pressed, pressed));
            form_.SetPointerShape(wanted == lsPressed ? TPointerShape::PointingHand : TPointerShape::Arrow);
        }
    } else if (isPart(pressed)) {
        form_.MarkDirty(DragLayerBy(pointer, x, y, *pressed));
    }
    if (leftHeld) {
        return;
    }
    TLayer* hovered = FindLayerAt(x, y);
    if (hovered == pointer.HoverLayer) {
        return;
    }
    LeaveHover(pointer.HoverLayer);
    EnterHover(hovered);
    form_.MarkDirty(UnionDirtyRect(pointer, pointer.HoverLayer, hovered));
    pointer.HoverLayer = hovered;
}

void TPointerInteraction::DropPart() {
    TPointerState& pointer = game_.Pointer;
    TListOfLayers& active = *game_.Scene.ActiveScene;
    TLayer* part = pointer.PressedLayer;
    const TRect& stage = game_.Window.StageBounds;
    // A part stays only when its top-left corner is on the stage and its centre is not
    // beyond the stage's right or bottom edge.
    const bool offStage = part->Left < stage.Left || part->Top < stage.Top ||
                          part->Left + part->Width / 2 > stage.Right || part->Top + part->Height / 2 > stage.Bottom;
    pointer.PressedLayer = nullptr;
    if (offStage) {
        // The scene's watcher forgets the part if it is also the hovered layer.
        active.DeleteLayer(part);
    }
    if (pointer.SnapshotTaken) {
        active.CommitSnapshot(true);
        UpdateUndoRedoButtons(game_);
    }
    form_.MarkDirty(std::nullopt);
}

void TPointerInteraction::ReleaseButton(std::int32_t x, std::int32_t y) {
    TPointerState& pointer = game_.Pointer;
    TLayer* button = pointer.PressedLayer;
    pointer.PressedLayer = nullptr;
    if (FindLayerAt(x, y) != button) {
        return;
    }
    RunCommand(form_, button->Kind, button);
    // The command may have replaced what was under the pointer; the button itself lives as
    // long as the window.
    EnterHover(button);
    pointer.HoverTicks = kTicksAfterClick;
    pointer.HoverLayer = button;
}

void TPointerInteraction::PointerUp(std::int32_t x, std::int32_t y, bool leftHeld) {
    const TLayer* pressed = game_.Pointer.PressedLayer;
    if (pressed == nullptr || leftHeld) {
        return;
    }
    if (isPart(pressed)) {
        DropPart();
    } else if (isButton(pressed)) {
        ReleaseButton(x, y);
    } else {
        game_.Pointer.PressedLayer = nullptr;
    }
}

void TPointerInteraction::EnterHover(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isButton(layer)) {
        SetButtonState(layer, lsHover, game_.Pictures.ImageStore);
        // The title strip keeps whatever pointer is shown.
        if (layer->Kind != kTitleStripKind) {
            form_.SetPointerShape(TPointerShape::PointingHand);
        }
    } else {
        form_.SetPointerShape(TPointerShape::GrabHand);
    }
    game_.Pointer.HoverTicks = 0;
    form_.StartHoverTimer();
}

void TPointerInteraction::LeaveHover(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isButton(layer)) {
        SetButtonState(layer, lsNormal, game_.Pictures.ImageStore);
    }
    form_.SetPointerShape(TPointerShape::Arrow);
    form_.StopHoverTimer();
    form_.Hints().ReleaseHintBalloon();
}

void TPointerInteraction::TimerTick() {
    TPointerState& pointer = game_.Pointer;
    const TPoint at = CursorPosRelative(form_.x(), form_.y());
    TLayer* hovered = FindLayerAt(at.X, at.Y);
    TLayer* current = pointer.HoverLayer;
    if (hovered != current) {
        // The pointer left the layer without a move reaching the window (it left the
        // window). The next move enters whatever is under it now.
        LeaveHover(current);
        if (isButton(current)) {
            form_.MarkDirty(UnionDirtyRect(pointer, current, current));
        }
        form_.StopHoverTimer();
        pointer.HoverLayer = nullptr;
    } else if (isButton(current) || isPalette(current)) {
        if (pointer.HoverTicks == kHintShowTick) {
            form_.Hints().ShowLayerFeedback(*current, game_.Settings);
        } else if (pointer.HoverTicks == kHintHideTick) {
            form_.Hints().ReleaseHintBalloon();
        }
    }
    ++pointer.HoverTicks;
}
