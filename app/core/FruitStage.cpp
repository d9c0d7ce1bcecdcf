// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FruitStage.h"

#include "app/core/StartUp.h"
#include "layers/Compositor.h"

#include <vector>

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

namespace {

// A picture of the decorations' kind: its pixels depend only on the pixel below and its own,
// so drawing it into the backdrop first gives the same pixels as drawing it over the backdrop.
bool drawsPixelByPixel(std::int32_t drawMode) {
    return drawMode == dmCopy || drawMode == dmColorKey;
}

bool inside(const TLayer& layer, const TRGBPicter& picture, const TLayer& backdrop, const TRGBPicter& backdropPicture) {
    return layer.Left >= backdrop.Left && layer.Top >= backdrop.Top &&
           std::int64_t{layer.Left} + picture.Width <= std::int64_t{backdrop.Left} + backdropPicture.Width &&
           std::int64_t{layer.Top} + picture.Height <= std::int64_t{backdrop.Top} + backdropPicture.Height;
}

} // namespace

bool FlattenStageDecorations(TGame& game) {
    TPictureState& pictures = game.Pictures;
    TListOfImages& store = pictures.ImageStore;
    TListOfLayers& stage = *game.Scene.StageLayers;
    TLayer* backdrop = stage.BackLayer();
    if (backdrop == nullptr || backdrop->ImageIndex != pictures.BackdropImage || backdrop->DrawMode != dmCopy) {
        return false;
    }
    TRGBPicter& backdropPicture = store.Items(pictures.BackdropImage);
    // From the back: the decorations, then nothing but the fruit.
    std::vector<TLayer*> decorations;
    bool fruitReached = false;
    for (TLayer* layer = TListOfLayers::NextFrontward(backdrop); layer != nullptr;
         layer = TListOfLayers::NextFrontward(layer)) {
        if (layer->ImageIndex == pictures.FruitImage) {
            fruitReached = true;
            continue;
        }
        if (fruitReached || layer->ImageIndex == kNoImage || layer->ImageIndex == pictures.BackdropImage ||
            !drawsPixelByPixel(layer->DrawMode) ||
            !inside(*layer, store.Items(layer->ImageIndex), *backdrop, backdropPicture)) {
            return false;
        }
        decorations.push_back(layer);
    }
    if (decorations.empty()) {
        return false;
    }
    TListOfLayers drawnIn(&store);
    for (const TLayer* layer : decorations) {
        drawnIn.AddLayer(layer->Left, layer->Top, layer->ImageIndex, layer->DrawMode, layer->Flags);
    }
    RenderLayers(backdropPicture, drawnIn, TDrawOrigin{backdrop->Left, backdrop->Top});
    for (TLayer* layer : decorations) {
        const std::int32_t index = layer->ImageIndex;
        stage.DeleteLayer(layer);
        TRGBPicter& picture = store.Items(index);
        // Left as an empty picture, safe to draw and to load again.
        MakeEmptyPicture(picture);
    }
    return true;
}
