// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/PartCarrier.h"

#include "app/core/UndoRedoButtons.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

bool isButton(const TLayer& layer) {
    return (layer.Flags & lfButton) != 0;
}

TPoint centreOf(const TLayer& layer) {
    return {layer.Left + layer.Width / 2, layer.Top + layer.Height / 2};
}

// The middle of the fruit on stage; the middle of the stage where no fruit stands there.
TPoint fruitCentre(const TGame& game) {
    const TListOfLayers* stage = game.Scene.StageLayers.get();
    if (stage != nullptr && game.Pictures.FruitImage != kNoImage) {
        for (const TLayer* layer = stage->Front; layer != nullptr; layer = layer->Next) {
            if (layer->ImageIndex == game.Pictures.FruitImage) {
                return centreOf(*layer);
            }
        }
    }
    const TRect& bounds = game.Window.StageBounds;
    return {(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2};
}

} // namespace

bool TPartCarrier::Carrying() const {
    return mode_ != TCarryMode::None && held_ != nullptr && game_.Pointer.PressedLayer == held_;
}

std::int32_t TPartCarrier::Step(bool large) const {
    const std::int32_t step =
        DesignToScreen(large ? kLargeCarryStep : kSmallCarryStep, game_.Pictures.ImageStore.ScaleFactor);
    return std::max<std::int32_t>(step, 1);
}

TLayer* TPartCarrier::PickUp(TLayer& layer) {
    if (game_.Pointer.PressedLayer != nullptr || isButton(layer)) {
        return nullptr;
    }
    const bool fromPalette = (layer.Flags & lfPaletteSource) != 0;
    TLayer* part = tracker().Lift(layer, centreOf(layer));
    if (part == nullptr) {
        return nullptr;
    }
    mode_ = TCarryMode::Keys;
    held_ = part;
    source_ = fromPalette ? &layer : nullptr;
    startPlace_ = {part->Left, part->Top};
    clickPending_ = false;
    if (fromPalette) {
        // Where a drag of the item by its middle, let go over the fruit's middle, would leave
        // it; or where the last part went on this fruit.
        const TPoint centre = pointer_.LastPutDownCentre(game_.Pictures.CurrentFruit).value_or(fruitCentre(game_));
        MoveTo(centre.X - part->Width / 2, centre.Y - part->Height / 2);
    }
    return part;
}

void TPartCarrier::MoveTo(std::int32_t left, std::int32_t top) {
    TLayer* part = Held();
    if (part == nullptr) {
        return;
    }
    const TPoint from = game_.Pointer.LastPointerPos;
    tracker().Move({from.X + left - part->Left, from.Y + top - part->Top}, true);
}

void TPartCarrier::MoveBy(std::int32_t dx, std::int32_t dy) {
    TLayer* part = Held();
    if (part == nullptr) {
        return;
    }
    // The part's middle stays inside the design area, so it never leaves the window.
    const double scale = game_.Pictures.ImageStore.ScaleFactor;
    const std::int32_t width = DesignToScreen(kDesignWidth, scale);
    const std::int32_t height = DesignToScreen(kDesignHeight, scale);
    const TPoint centre = centreOf(*part);
    const std::int32_t x = std::clamp(centre.X + dx, 0, width - 1);
    const std::int32_t y = std::clamp(centre.Y + dy, 0, height - 1);
    MoveTo(part->Left + x - centre.X, part->Top + y - centre.Y);
}

void TPartCarrier::Finish() {
    mode_ = TCarryMode::None;
    held_ = nullptr;
    clickPending_ = false;
}

void TPartCarrier::PutDown() {
    if (!Carrying()) {
        Finish();
        return;
    }
    Finish();
    tracker().Release(game_.Pointer.LastPointerPos, false);
}

void TPartCarrier::PutBack() {
    if (!Carrying()) {
        Finish();
        return;
    }
    MoveTo(startPlace_.X, startPlace_.Y);
    PutDown();
}

void TPartCarrier::Remove(TLayer& part) {
    TListOfLayers& active = *game_.Scene.ActiveScene;
    if (!(Carrying() && held_ == &part)) {
        // Whatever else hangs from the pointer is put down first, as before a shortcut.
        tracker().Settle();
        Finish();
        if (!active.Contains(&part) || (part.Flags & lfMovable) == 0) {
            return;
        }
        active.TakeSnapshot();
        game_.Pointer.SnapshotTaken = true;
    }
    Finish();
    // Freeing the held part lets go of it: the tracker hears of every freed layer.
    active.DeleteLayer(&part);
    if (game_.Pointer.SnapshotTaken) {
        active.CommitSnapshot(true);
        UpdateUndoRedoButtons(game_);
    }
    host_.Invalidate(std::nullopt);
}

void TPartCarrier::Press(TPoint at) {
    if (Carrying()) {
        if (mode_ == TCarryMode::Clicks) {
            tracker().Move(at, true);
        }
        PutDown();
        swallowRelease_ = true;
        return;
    }
    Finish();
    tracker().Press(at);
    TLayer* pressed = game_.Pointer.PressedLayer;
    if (game_.Settings.ClickToCarry != 0 && pressed != nullptr && !isButton(*pressed)) {
        mode_ = TCarryMode::Clicks;
        held_ = pressed;
        source_ = nullptr;
        startPlace_ = {pressed->Left, pressed->Top};
        clickPending_ = true;
        pressAt_ = at;
    }
}

void TPartCarrier::Move(TPoint at, bool leftHeld) {
    if (Carrying()) {
        if (mode_ == TCarryMode::Keys) {
            // The keys carry it: the pointer's moves leave it where the keys put it.
            return;
        }
        if (!clickPending_) {
            tracker().Move(at, true);
            return;
        }
        if (std::abs(at.X - pressAt_.X) > kClickSlop || std::abs(at.Y - pressAt_.Y) > kClickSlop) {
            // A drag after all: its release puts the part down, as without the setting.
            Finish();
        }
    }
    tracker().Move(at, leftHeld);
}

void TPartCarrier::Release(TPoint at, bool leftHeld) {
    if (leftHeld) {
        tracker().Release(at, leftHeld);
        return;
    }
    if (std::exchange(swallowRelease_, false)) {
        return;
    }
    if (clickPending_ && Carrying()) {
        // A click: the part stays on the pointer until the next one.
        clickPending_ = false;
        return;
    }
    Finish();
    tracker().Release(at, leftHeld);
}
