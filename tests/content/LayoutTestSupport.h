// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/LayoutTable.h"
#include "graphics/ListOfImages.h"
#include "layers/ListOfLayers.h"

#include <cstdint>
#include <vector>

namespace layouttest {

// An image store and the three lists the layout tables fill, wired into the loader's targets
// as start-up wires them. A fixture derives from it and installs its resources in its own
// members, which are ready before its own member initialisers load anything.
struct LayoutLists {
    TListOfImages images;
    TListOfLayers stage{&images};
    TListOfLayers buttons{&images};
    TListOfLayers palette{&images};
    std::int32_t firstPaletteImage = -1;
    TLayer* undo = nullptr;
    TLayer* redo = nullptr;
    TLayoutTargets targets{images, stage, buttons, palette, firstPaletteImage, undo, redo, 0};
};

// The layers of a list in drawing order: the first record of a table comes first.
inline std::vector<const TLayer*> BackToFront(const TListOfLayers& list) {
    std::vector<const TLayer*> layers;
    for (const TLayer* layer = list.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        layers.push_back(layer);
    }
    return layers;
}

} // namespace layouttest
