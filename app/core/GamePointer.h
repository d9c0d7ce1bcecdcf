// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "app/core/Shell.h"
#include "pointer/PointerTracker.h"

#include <array>
#include <cstdint>
#include <optional>

// The game's rules over the pointer tracker of the main window: the hit test over the
// placed parts, the palette and the buttons; a completed click on a button runs its command;
// a press on a palette item drags a copy of it; a press on a placed part brings it to the
// front; the drop rule removes parts left off the stage; each drag is bracketed by a history
// snapshot; buttons and palette items are named when the pointer rests on them. Placed parts
// are never named. The window hands it its pointer events, timer ticks and keys; all it asks
// of the window goes through the shell.
class TGamePointer final : public TPointerRules {
public:
    // Watches the ten scenes for freed layers until destroyed.
    TGamePointer(TGame& game, TShell& shell);
    ~TGamePointer() override;
    TGamePointer(const TGamePointer&) = delete;
    TGamePointer& operator=(const TGamePointer&) = delete;

    TPointerTracker& Tracker() { return tracker_; }
    // The centre of the part last put down and kept on the scene of fruit 1..10, if any, in
    // screen pixels at the game's scale now.
    std::optional<TPoint> LastPutDownCentre(std::int32_t fruit) const;
    // A key pressed in the window: its shortcut's command, after the pointer is settled
    // (FormKeyDown).
    void KeyDown(std::int32_t virtualKey, std::uint32_t modifiers);

    // The first of: an opaque pixel of a placed part, of a palette item, of a button; then
    // the rectangle of a placed part, of a palette item.
    TLayer* FindLayerAt(std::int32_t x, std::int32_t y) override;
    void ActivateLayer(TLayer& layer) override;
    TLayer* PickUp(TLayer& layer) override;
    void PutDown(TLayer& part) override;
    std::optional<TPointerShape> ShapeOver(const TLayer& layer) override;
    void ShowFeedback(const TLayer& layer) override;
    void HideFeedback() override;

private:
    TGame& game_;
    TShell& shell_;
    TPointerTracker tracker_;
    // In design pixels.
    std::array<std::optional<TPoint>, kFruitCount> lastPutDown_{};
};
