// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "pointer/PointerTracker.h"

#include <array>
#include <optional>

// The hint balloon and the spoken name, as the main window gives them.
class TLayerFeedback {
public:
    virtual ~TLayerFeedback() = default;
    // Names the layer in writing and aloud, as the settings allow.
    virtual void ShowLayerFeedback(const TLayer& layer) = 0;
    virtual void ReleaseHintBalloon() = 0;
    // Says the palette item's name at once, whatever the settings; a window that has no voice
    // says nothing.
    virtual void SayName(const TLayer& /*item*/) {}
};

// The game's rules over the pointer tracker of the main window: the hit test over the
// placed parts, the palette and the buttons; a press on a palette item drags a copy of it;
// a press on a placed part brings it to the front; the drop rule removes parts left off the
// stage; each drag is bracketed by a history snapshot; buttons and palette items are named
// when the pointer rests on them. Placed parts are never named.
class TGamePointer final : public TPointerRules {
public:
    // Watches the ten scenes for freed layers until destroyed.
    TGamePointer(TGame& game, TPointerHost& host, TLayerFeedback& feedback);
    ~TGamePointer() override;
    TGamePointer(const TGamePointer&) = delete;
    TGamePointer& operator=(const TGamePointer&) = delete;

    TPointerTracker& Tracker() { return tracker_; }
    // The centre of the part last put down and kept on the scene of fruit 1..10, if any.
    std::optional<TPoint> LastPutDownCentre(std::int32_t fruit) const;

    // The first of: an opaque pixel of a placed part, of a palette item, of a button; then
    // the rectangle of a placed part, of a palette item.
    TLayer* FindLayerAt(std::int32_t x, std::int32_t y) override;
    TLayer* PickUp(TLayer& layer) override;
    void PutDown(TLayer& part) override;
    std::optional<TPointerShape> ShapeOver(const TLayer& layer) override;
    void ShowFeedback(const TLayer& layer) override;
    void HideFeedback() override;

private:
    TGame& game_;
    TPointerHost& host_;
    TLayerFeedback& feedback_;
    TPointerTracker tracker_;
    std::array<std::optional<TPoint>, kFruitCount> lastPutDown_{};
};
