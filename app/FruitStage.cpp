// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FruitStage.h"

#include "app/StartUp.h"

void PlaceFruitOnStage(TGame& game, std::int32_t fruit) {
    TPictureState& pictures = game.Pictures;
    TListOfImages& store = pictures.ImageStore;
    // Each fruit is decoded (and resampled) once at a scale; switching back copies it.
    store.ReloadImageKept(pictures.FruitImage, FruitImageName(fruit));
    pictures.CurrentFruit = fruit;
    const TPoint place = pictures.FruitPositions.at(static_cast<std::size_t>(fruit - 1));
    const double scale = store.ScaleFactor;
    game.Scene.StageLayers->PlaceImageLayers(pictures.FruitImage, DesignToScreen(place.X, scale),
                                             DesignToScreen(place.Y, scale));
    game.Scene.ActiveScene = &game.Scene.Scene(fruit);
}
