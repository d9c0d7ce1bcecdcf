// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pointer/PointerHost.h"

#include <cstdint>
#include <optional>

struct TLayer;

// What a window does with its layers: which layer is under the pointer, what a completed click
// on a button runs, what a press on a layer that is no button picks up and what its release
// does, and the feedback for a layer the pointer rests on. The defaults suit a window of
// buttons only.
class TPointerRules {
public:
    virtual ~TPointerRules() = default;
    virtual TLayer* FindLayerAt(std::int32_t x, std::int32_t y) = 0;
    // A click completed on this button.
    virtual void ActivateLayer(TLayer& layer) = 0;
    // A press on a layer that is no button; returns the layer that then follows the pointer.
    virtual TLayer* PickUp(TLayer& /*layer*/) { return nullptr; }
    // The release of a layer PickUp returned; it may free the layer.
    virtual void PutDown(TLayer& /*layer*/) {}
    // The pointer shape over a hovered layer that is no button; nothing keeps the current one.
    virtual std::optional<TPointerShape> ShapeOver(const TLayer& /*layer*/) { return std::nullopt; }
    // The pointer has rested on the layer long enough to name it.
    virtual void ShowFeedback(const TLayer& /*layer*/) {}
    // The name goes again: the rest lasted long enough, or the pointer left or pressed.
    virtual void HideFeedback() {}
};
