// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/GamePointer.h"

#include "app/core/Commands.h"
#include "app/core/ParentSettings.h"
#include "app/core/UndoRedoButtons.h"
#include "layers/SceneFile.h"

namespace {

bool isButton(const TLayer& layer) {
    return (layer.Flags & lfButton) != 0;
}
bool isPalette(const TLayer& layer) {
    return (layer.Flags & lfPaletteSource) != 0;
}
bool isPart(const TLayer& layer) {
    return (layer.Flags & lfMovable) != 0;
}

} // namespace

TGamePointer::TGamePointer(TGame& game, TShell& shell)
    : game_(game), shell_(shell), tracker_(game.Pointer, *this, shell, game.Pictures.ImageStore) {
    // Undo, Redo, New, Open and the drop rule free scene layers, also in the middle of a
    // drag: the pointer must never hold on to one of them.
    for (auto& list : game_.Scene.SceneLayers) {
        list->OnLayerFreed = [this](const TLayer* layer) { tracker_.LayerFreed(layer); };
    }
}

TGamePointer::~TGamePointer() {
    for (auto& list : game_.Scene.SceneLayers) {
        list->OnLayerFreed = nullptr;
    }
}

TLayer* TGamePointer::FindLayerAt(std::int32_t x, std::int32_t y) {
    const TSceneState& scene = game_.Scene;
    // An opaque pixel of a placed part wins over everything; only where no opaque pixel is
    // under the pointer does the rectangle of a part, then of a palette item, count.
    if (TLayer* layer = scene.ActiveScene->HitTest(x, y, true)) {
        return layer;
    }
    if (TLayer* layer = scene.PaletteLayers->HitTest(x, y, true)) {
        return layer;
    }
    if (TLayer* layer = scene.ButtonLayers->HitTest(x, y, true)) {
        return layer;
    }
    if (TLayer* layer = scene.ActiveScene->HitTest(x, y, false)) {
        return layer;
    }
    return scene.PaletteLayers->HitTest(x, y, false);
}

void TGamePointer::ActivateLayer(TLayer& layer) {
    RunCommand(game_, shell_, layer.Kind, &layer);
}

void TGamePointer::KeyDown(std::int32_t virtualKey, std::uint32_t modifiers) {
    FormKeyDown(game_, shell_, tracker_, virtualKey, modifiers);
}

TLayer* TGamePointer::PickUp(TLayer& layer) {
    TListOfLayers& active = *game_.Scene.ActiveScene;
    active.TakeSnapshot();
    game_.Pointer.SnapshotTaken = true;
    TLayer* part = &layer;
    if (isPalette(layer)) {
        // The copy stands at the front of the scene exactly over the palette item.
        part = active.AddLayer(layer.Left, layer.Top, layer.ImageIndex, layer.DrawMode, lfMovable);
    }
    if (!isPart(*part)) {
        part = nullptr;
    }
    active.BringToFront(part);
    SayNameAtPickUp(game_, shell_, layer, part);
    shell_.Invalidate(std::nullopt);
    return part;
}

void TGamePointer::PutDown(TLayer& part) {
    TListOfLayers& active = *game_.Scene.ActiveScene;
    const TRect& stage = game_.Window.StageBounds;
    // A part stays only when its top-left corner is on the stage and its centre is not
    // beyond the stage's right or bottom edge.
    const bool offStage = part.Left < stage.Left || part.Top < stage.Top || part.Left + part.Width / 2 > stage.Right ||
                          part.Top + part.Height / 2 > stage.Bottom;
    if (offStage) {
        active.DeleteLayer(&part);
    } else {
        // Kept in design pixels, so it names the same spot after a rebuild at another scale.
        const double scale = game_.Pictures.ImageStore.ScaleFactor;
        lastPutDown_.at(static_cast<std::size_t>(game_.Pictures.CurrentFruit - 1)) = TPoint{
            ScreenToDesign(part.Left + part.Width / 2, scale), ScreenToDesign(part.Top + part.Height / 2, scale)};
    }
    if (game_.Pointer.SnapshotTaken) {
        active.CommitSnapshot(true);
        UpdateUndoRedoButtons(game_);
    }
    shell_.Invalidate(std::nullopt);
}

std::optional<TPoint> TGamePointer::LastPutDownCentre(std::int32_t fruit) const {
    if (fruit < 1 || fruit > kFruitCount) {
        return std::nullopt;
    }
    const std::optional<TPoint>& design = lastPutDown_.at(static_cast<std::size_t>(fruit - 1));
    if (!design) {
        return std::nullopt;
    }
    const double scale = game_.Pictures.ImageStore.ScaleFactor;
    return TPoint{DesignToScreen(design->X, scale), DesignToScreen(design->Y, scale)};
}

std::optional<TPointerShape> TGamePointer::ShapeOver(const TLayer& /*layer*/) {
    return TPointerShape::GrabHand;
}

void TGamePointer::ShowFeedback(const TLayer& layer) {
    if (isButton(layer) || isPalette(layer)) {
        shell_.ShowLayerFeedback(layer);
    }
}

void TGamePointer::HideFeedback() {
    shell_.ReleaseHintBalloon();
}
