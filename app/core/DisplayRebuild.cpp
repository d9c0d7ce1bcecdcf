// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/DisplayRebuild.h"

#include "app/core/EarlyStart.h"
#include "app/core/ParentSettings.h"

#include "app/core/SceneAssembly.h"
#include "app/core/StartUp.h"
#include "app/core/UndoRedoButtons.h"
#include "layers/SceneFile.h"

namespace {

// Moves one layer record from the old scale to the new one and gives it its picture's new size.
void convertRecord(TLayer& layer, double oldScale, double newScale, const TListOfImages& store) {
    layer.Left = DesignToScreen(ScreenToDesign(layer.Left, oldScale), newScale);
    layer.Top = DesignToScreen(ScreenToDesign(layer.Top, oldScale), newScale);
    if (layer.ImageIndex >= 0 && layer.ImageIndex < store.Count()) {
        const TRGBPicter& picture = store.Items(layer.ImageIndex);
        layer.Width = picture.Width;
        layer.Height = picture.Height;
    }
}

void convertSnapshot(TLayerSnapshot& snapshot, double oldScale, double newScale, const TListOfImages& store) {
    for (TLayer& record : snapshot.Records) {
        convertRecord(record, oldScale, newScale, store);
    }
}

void convertScene(TListOfLayers& scene, double oldScale, double newScale, const TListOfImages& store) {
    for (TLayer* layer = scene.Front; layer != nullptr; layer = layer->Next) {
        convertRecord(*layer, oldScale, newScale, store);
    }
    for (TLayerSnapshot& slot : scene.HistorySlots) {
        convertSnapshot(slot, oldScale, newScale, store);
    }
    convertSnapshot(scene.PendingSnapshot, oldScale, newScale, store);
}

// The stage layer that shows the fruit picture; its place survives the rebuild.
const TLayer* fruitLayer(const TGame& game) {
    for (const TLayer* layer = game.Scene.StageLayers->Front; layer != nullptr; layer = layer->Next) {
        if (layer->ImageIndex == game.Pictures.FruitImage) {
            return layer;
        }
    }
    return nullptr;
}

} // namespace

void RebuildAtScale(TGame& game, double scale) {
    TPictureState& pictures = game.Pictures;
    TListOfImages& store = pictures.ImageStore;
    const double oldScale = store.ScaleFactor;

    TPoint fruitPlace{};
    const TLayer* fruit = fruitLayer(game);
    const bool fruitPlaced = fruit != nullptr;
    if (fruitPlaced) {
        fruitPlace = {ScreenToDesign(fruit->Left, oldScale), ScreenToDesign(fruit->Top, oldScale)};
    }

    // The fixed lists go first: their layers name pictures of the store about to be emptied.
    TSceneState& scene = game.Scene;
    scene.StageLayers.reset();
    scene.PanelLayers.reset();
    scene.PaletteLayers.reset();
    scene.ButtonLayers.reset();
    scene.ScreenBuffer.reset();
    store.Clear();
    // The same pictures in the same order: every image index, the placed parts' too, stays.
    // They are loaded ahead side by side, as at the start.
    PrefetchPictures(PicturesTheStartLoads(scale, pictures.CurrentFruit), scale);
    try {
        PrepareImagesAtScale(game, kDesignWidth, kAssemblyHeight, scale);
        AssembleFixedScene(game, kDesignWidth, kAssemblyHeight);
    } catch (...) {
        DropPrefetchedPictures();
        throw;
    }
    DropPrefetchedPictures();

    if (fruitPlaced) {
        scene.StageLayers->PlaceImageLayers(pictures.FruitImage, DesignToScreen(fruitPlace.X, scale),
                                            DesignToScreen(fruitPlace.Y, scale));
        ComposeBackground(game);
    }
    for (auto& list : scene.SceneLayers) {
        convertScene(*list, oldScale, scale, store);
    }
    HideToolbarButtons(game);
    UpdateUndoRedoButtons(game);
    game.Window.RenderPending = true;
}
