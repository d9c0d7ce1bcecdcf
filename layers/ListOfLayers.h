// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/ListOfImages.h"
#include "layers/Layer.h"
#include "layers/LayerSnapshot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// An ordered list of layers, front first, that owns its layers; every add puts the new
// layer at the front. Layers keep their identity while linked, so callers may hold
// references to them until they are deleted. Each list carries an undo history, nine steps deep unless set otherwise.
//
// Learning that a held layer is gone: every layer this list frees (DeleteLayer, Clear,
// an undo or redo step, which clears and rebuilds the list, and the destructor) is first
// reported to OnLayerFreed, while its record is still readable. A holder of layer
// references (the pressed and hovered layers of the main window) installs one handler per
// list and forgets any reference equal to the reported one. The handler must not change
// the list, and must stay callable as long as the list lives (the destructor reports too)
// or be reset to nullptr first. Contains() is the other, slower way: it walks the list;
// beware that a freed layer's address may be reused by a later add, so only the handler
// tells a deleted layer from a new one at the same address.
// Which way StepHistory goes.
enum class THistoryDirection { Undo, Redo };

class TListOfLayers {
public:
    // The ring's slots unless SetHistorySteps says otherwise: nine steps back, and the slot the
    // live state takes when the first of them is stepped.
    static constexpr std::int32_t kHistorySlotCount = 10;

    explicit TListOfLayers(TListOfImages* images);
    ~TListOfLayers();
    TListOfLayers(const TListOfLayers&) = delete;
    TListOfLayers& operator=(const TListOfLayers&) = delete;

    void Clear();
    TLayer* AddFront();
    // Width and Height come from image imageIndex of the store; an index outside the store
    // throws std::out_of_range and leaves the list unchanged.
    TLayer* AddLayer(std::int32_t left, std::int32_t top, std::int32_t imageIndex, std::int32_t drawMode,
                     std::int32_t flags);
    TLayer* AddLayerOfKind(std::int32_t left, std::int32_t top, std::int32_t imageIndex, std::int32_t drawMode,
                           std::int32_t flags, std::int32_t kind);
    // Loads the three pictures by name (normal, hover, pressed; an empty name means none)
    // and builds a picture button in the normal state, with the caller's draw mode and
    // flags; with no pressed picture it shows its hover picture when pressed. Its size is
    // that of the first picture given.
    TLayer* AddButton(std::int32_t left, std::int32_t top, std::string_view normalImage, std::string_view hoverImage,
                      std::string_view pressedImage, std::int32_t kind, std::int32_t drawMode, std::int32_t flags);
    TLayer* AddHitArea(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t kind);
    TLayer* AddPanel(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void BringToFront(TLayer* layer);
    void DeleteLayer(TLayer* layer);
    // The front-most enabled layer whose rectangle (edges inclusive) holds the point; with
    // pixelTest, picture layers count only where their picture is opaque.
    TLayer* HitTest(std::int32_t x, std::int32_t y, bool pixelTest) const;
    void PlaceImageLayers(std::int32_t imageIndex, std::int32_t left, std::int32_t top);
    // Design coordinates to screen pixels: corners divided by factor and truncated; panels
    // scale their right and bottom edges too.
    void Rescale(double factor);

    TLayer* BackLayer() const { return Back; }
    static TLayer* NextFrontward(const TLayer* layer) { return layer != nullptr ? layer->Prev : nullptr; }

    // Whether layer is linked in this list now (a linear walk).
    bool Contains(const TLayer* layer) const;
    std::int32_t LayerCount() const;
    // The link invariants: ends have no outer neighbour, every Next's Prev is the layer.
    bool HasConsistentLinks() const;

    // History. TakeSnapshot copies the list into the pending snapshot; CommitSnapshot puts
    // it into the ring (with skipIfUnchanged, an unchanged list commits nothing);
    // StepHistory steps back (Undo) or forward (Redo) when the history allows.
    void TakeSnapshot();
    bool SnapshotUnchanged() const;
    void CommitSnapshot(bool skipIfUnchanged);
    void StepHistory(THistoryDirection direction);
    void ClearHistory();
    // Makes the ring hold this many steps back (one slot more than that) and empties it.
    void SetHistorySteps(std::int32_t steps);
    std::int32_t HistorySlotCount() const { return static_cast<std::int32_t>(HistorySlots.size()); }
    bool CanUndo() const { return UndoCount != 0; }
    bool CanRedo() const { return RedoCount != 0; }

    TListOfImages* Images;
    TLayer* Front = nullptr;
    TLayer* Back = nullptr;

    // Slot N of the ring is HistorySlots[N - 1].
    std::vector<TLayerSnapshot> HistorySlots = std::vector<TLayerSnapshot>(kHistorySlotCount);
    TLayerSnapshot PendingSnapshot{TLayerSnapshot::kNoSnapshot, {}};
    std::int32_t UndoCount = 0;
    std::int32_t CurrentSlot = 1;
    std::int32_t RedoCount = 0;

    // Called with every layer just before it is freed; see the class comment.
    std::function<void(const TLayer*)> OnLayerFreed;

private:
    void Unlink(TLayer* layer);
    void LinkAtFront(TLayer* layer);
    void FreeLayer(TLayer* layer);
    TLayerSnapshot CopyRecords() const;
    void RestoreSlot(std::int32_t slot);
    void checkLinks() const;
};
