// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the layer tests and the scene-file fuzz target: keyed pictures
// made in code, and a fingerprint of a set of lists that shows any change to their layers
// or histories.

#include "graphics/ListOfImages.h"
#include "layers/ListOfLayers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layertest {

// A picture whose transparent colour is black and whose pixels are opaque (white) only at
// the listed 0-based positions.
inline std::int32_t AddKeyedImage(TListOfImages& images, std::int32_t width, std::int32_t height,
                                  const std::vector<std::pair<std::int32_t, std::int32_t>>& opaque) {
    const std::int32_t index = images.AddPlainImage(width, height, 0);
    TRGBPicter& picture = images.Items(index);
    picture.KeyRed = picture.KeyGreen = picture.KeyBlue = 0;
    picture.KeyTolerance = 0;
    for (const auto& [x, y] : opaque) {
        std::uint8_t* pixel = picture.Bits + (static_cast<std::size_t>(y) * width + x) * 3;
        pixel[0] = pixel[1] = pixel[2] = 0xFF;
    }
    return index;
}

// Every layer field (links as identities), every history counter and every slot.
inline std::vector<std::intptr_t> Fingerprint(const TListOfLayers& list) {
    std::vector<std::intptr_t> out;
    const auto addRecord = [&out](const TLayer& layer) {
        out.insert(out.end(),
                   {layer.ImageIndex, layer.Left, layer.Top, layer.Width, layer.Height, layer.DrawMode, layer.Flags,
                    layer.State, layer.PressedImage, layer.NormalImage, layer.HoverImage, layer.Kind,
                    reinterpret_cast<std::intptr_t>(layer.Next), reinterpret_cast<std::intptr_t>(layer.Prev)});
    };
    out.push_back(reinterpret_cast<std::intptr_t>(list.Front));
    out.push_back(reinterpret_cast<std::intptr_t>(list.Back));
    for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        out.push_back(reinterpret_cast<std::intptr_t>(layer));
        addRecord(*layer);
    }
    out.insert(out.end(), {list.UndoCount, list.CurrentSlot, list.RedoCount, list.PendingSnapshot.Count});
    for (const TLayerSnapshot& slot : list.HistorySlots) {
        out.push_back(slot.Count);
        for (const TLayer& record : slot.Records) {
            addRecord(record);
        }
    }
    return out;
}

template <std::size_t N>
std::vector<std::intptr_t> Fingerprint(const std::array<std::unique_ptr<TListOfLayers>, N>& lists) {
    std::vector<std::intptr_t> out;
    for (const auto& list : lists) {
        const std::vector<std::intptr_t> one = Fingerprint(*list);
        out.push_back(static_cast<std::intptr_t>(one.size()));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// Left, Top, ImageIndex and DrawMode of each layer from the back to the front.
struct PlacedPart {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t ImageIndex;
    std::int32_t DrawMode;
    bool operator==(const PlacedPart&) const = default;
};

inline std::vector<PlacedPart> PartsBackToFront(const TListOfLayers& list) {
    std::vector<PlacedPart> parts;
    for (const TLayer* layer = list.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        parts.push_back({layer->Left, layer->Top, layer->ImageIndex, layer->DrawMode});
    }
    return parts;
}

} // namespace layertest
