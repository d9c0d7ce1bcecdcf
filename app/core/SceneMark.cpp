// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SceneMark.h"

#include "app/core/GameState.h"
#include "layers/SceneFile.h"

namespace {

// Walking from the back frontward makes the stacking order part of the result: the same parts at
// the same places, stacked differently, compare unequal.
std::vector<TSceneMark::TPart> markScene(const TListOfLayers& scene, double scale) {
    std::vector<TSceneMark::TPart> parts;
    for (const TLayer* layer = scene.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        parts.push_back({layer->ImageIndex, ScreenToDesign(layer->Left, scale), ScreenToDesign(layer->Top, scale),
                         layer->DrawMode});
    }
    return parts;
}

} // namespace

TSceneMark MarkScenes(const TGame& game) {
    // The header spells the array's size as 10 without seeing kFruitCount; the loop below writes
    // up to index kFruitCount - 1, so the two must agree.
    static_assert(std::tuple_size_v<decltype(TSceneMark::Fruits)> == kFruitCount);
    TSceneMark mark;
    for (std::int32_t fruit = 1; fruit <= kFruitCount; ++fruit) {
        mark.Fruits[static_cast<std::size_t>(fruit - 1)] =
            markScene(game.Scene.Scene(fruit), game.Pictures.ImageStore.ScaleFactor);
    }
    return mark;
}

// Marks the fruit afresh at the current scale and compares by value, so a part moved away and put
// back at its old place and depth counts as unchanged.
bool FruitChangedSince(const TGame& game, const TSceneMark& mark, std::int32_t fruit) {
    return markScene(game.Scene.Scene(fruit), game.Pictures.ImageStore.ScaleFactor) !=
           mark.Fruits.at(static_cast<std::size_t>(fruit - 1));
}

bool PictureChangedSince(const TGame& game, const TSceneMark& mark) {
    for (std::int32_t fruit = 1; fruit <= kFruitCount; ++fruit) {
        // The first fruit that differs settles the answer; later ones are not marked.
        if (FruitChangedSince(game, mark, fruit)) {
            return true;
        }
    }
    return false;
}
