// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/ListOfImages.h"
#include "layers/Layer.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// An ordered list of layers, front first, that owns its layers; every add puts the new
// layer at the front. Layers keep their identity while linked, so callers may hold
// references to them until they are deleted. Each list carries a ten-step undo history.
class TListOfLayers {
public:
    explicit TListOfLayers(TListOfImages* images);
    ~TListOfLayers();
    TListOfLayers(const TListOfLayers&) = delete;
    TListOfLayers& operator=(const TListOfLayers&) = delete;

    void Clear();
    TLayer* AddFront();
    TLayer* AddLayer(std::int32_t left, std::int32_t top, std::int32_t imageIndex, std::int32_t drawMode,
                     std::int32_t flags);
    TLayer* AddLayerOfKind(std::int32_t left, std::int32_t top, std::int32_t imageIndex, std::int32_t drawMode,
                           std::int32_t flags, std::int32_t kind);
    TLayer* AddButton(std::int32_t left, std::int32_t top, std::string_view normalImage, std::string_view hoverImage,
                      std::string_view pressedImage, std::int32_t kind);
    TLayer* AddHitArea(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t kind);
    TLayer* AddPanel(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void BringToFront(TLayer* layer);
    void DeleteLayer(TLayer* layer);
    TLayer* HitTest(std::int32_t x, std::int32_t y, bool pixelTest) const;
    void PlaceImageLayers(std::int32_t imageIndex, std::int32_t left, std::int32_t top);
    void Rescale(double factor);

    TLayer* BackLayer() const { return Back; }
    static TLayer* NextFrontward(const TLayer* layer) { return layer != nullptr ? layer->Prev : nullptr; }

    TListOfImages* Images;
    TLayer* Front = nullptr;
    TLayer* Back = nullptr;

    // History: declared and specified in ListOfLayers history section (TakeSnapshot,
    // SnapshotUnchanged, CommitSnapshot, StepHistory, ClearHistory, CanUndo, CanRedo).
};
