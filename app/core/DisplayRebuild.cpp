// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/DisplayRebuild.h"

#include "app/core/EarlyStart.h"
#include "app/core/FruitStage.h"
#include "app/core/ParentSettings.h"
#include "app/core/SceneAssembly.h"
#include "app/core/StartUp.h"
#include "app/core/UndoRedoButtons.h"
#include "graphics/PrefetchedPictures.h"
#include "layers/SceneFile.h"

#include <array>
#include <memory>
#include <utility>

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

// The fixed lists of the scene, which the rebuild makes afresh.
std::array<std::unique_ptr<TListOfLayers>*, 4> fixedLists(TSceneState& scene) {
    return {&scene.StageLayers, &scene.PanelLayers, &scene.PaletteLayers, &scene.ButtonLayers};
}

} // namespace

void RebuildAtScale(TGame& game, double scale) {
    const double oldScale = game.Pictures.ImageStore.ScaleFactor;
    TPoint fruitPlace{};
    const TLayer* fruit = fruitLayer(game);
    const bool fruitPlaced = fruit != nullptr;
    if (fruitPlaced) {
        fruitPlace = {ScreenToDesign(fruit->Left, oldScale), ScreenToDesign(fruit->Top, oldScale)};
    }

    // The new pictures, screen buffer and fixed lists are built apart, in a game of their own,
    // and take the old ones' places only once all of them stand: a failure on the way (a
    // damaged picture, no memory) leaves the game as it was, at its old scale. The same
    // pictures come in the same order, so every image index, the placed parts' too, stays.
    TGame fresh;
    TPictureState& pictures = fresh.Pictures;
    pictures.CurrentFruit = game.Pictures.CurrentFruit;
    pictures.ImageStore.KeptBytesLimit = game.Pictures.ImageStore.KeptBytesLimit;
    for (auto& list : fresh.Scene.SceneLayers) {
        list = std::make_unique<TListOfLayers>(&pictures.ImageStore);
    }
    {
        TPicturesAhead ahead(PicturesToLoadAhead(scale, pictures.CurrentFruit), scale);
        pictures.ImageStore.Loader = &ahead;
        PrepareImagesAtScale(fresh, kDesignWidth, kAssemblyHeight, scale);
        AssembleFixedScene(fresh, kDesignWidth, kAssemblyHeight);
        pictures.ImageStore.Loader = &ResourcePictures();
    }
    if (fruitPlaced) {
        fresh.Scene.StageLayers->PlaceImageLayers(pictures.FruitImage, DesignToScreen(fruitPlace.X, scale),
                                                  DesignToScreen(fruitPlace.Y, scale));
        ComposeBackground(fresh);
    }
    // As the start does after its first frame: the decorations need no pictures of their own.
    FlattenStageDecorations(fresh);

    // Nothing from here on fails.
    // The old buttons and palette items go with the old lists: the pointer forgets the one it
    // rests on, and its next move or tick finds what lies under it now.
    game.Pointer.HoverLayer = nullptr;
    for (auto& list : game.Scene.SceneLayers) {
        convertScene(*list, oldScale, scale, pictures.ImageStore);
    }
    std::swap(game.Pictures, fresh.Pictures);
    TSceneState& scene = game.Scene;
    std::swap(scene.ScreenBuffer, fresh.Scene.ScreenBuffer);
    for (std::size_t i = 0; i < 4; ++i) {
        std::unique_ptr<TListOfLayers>& now = *fixedLists(scene)[i];
        std::unique_ptr<TListOfLayers>& old = *fixedLists(fresh.Scene)[i];
        std::swap(now, old);
        now->Images = &game.Pictures.ImageStore;
        old->Images = &fresh.Pictures.ImageStore;
    }
    scene.UndoButton = fresh.Scene.UndoButton;
    scene.RedoButton = fresh.Scene.RedoButton;
    HideToolbarButtons(game);
    UpdateUndoRedoButtons(game);
    game.Window.RenderPending = true;
}
