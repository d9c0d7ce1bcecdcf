// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PictureExport.h"

#include "graphics/BmpWriter.h"
#include "layers/Compositor.h"

#include <memory>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

using OwnedPicter = TOwnedPicter;

// A white picture of the backdrop's size in the store; empty when it cannot be made.
OwnedPicter CreateStagePicter(const TGame& game) {
    const TRGBPicter& backdrop = game.Pictures.ImageStore.Items(game.Pictures.BackdropImage);
    return OwnedPicter(CreatePicter(backdrop.Width, backdrop.Height, kWhite));
}

// Backdrop, fruit and decorations, then the parts on the fruit now on stage, filtered.
OwnedPicter ComposeStage(const TGame& game) {
    OwnedPicter picture = CreateStagePicter(game);
    if (picture) {
        RenderLayers(*picture, *game.Scene.StageLayers);
        RenderLayers(*picture, *game.Scene.ActiveScene);
        Convolve5x5(*picture);
    }
    return picture;
}

} // namespace

bool ExportPicture(TGame& game, const std::string& fileName) {
    OwnedPicter picture = ComposeStage(game);
    return picture && SavePicterToBmp(*picture, fileName);
}

bool ExportFruit(TGame& game, const std::string& fileName) {
    TPictureState& pictures = game.Pictures;
    TListOfLayers fruitOnly(&pictures.ImageStore);
    OwnedPicter picture = CreateStagePicter(game);
    if (!picture) {
        return false;
    }
    const double scale = pictures.ImageStore.ScaleFactor;
    const TPoint design = pictures.FruitPositions.at(static_cast<std::size_t>(pictures.CurrentFruit - 1));
    fruitOnly.AddLayer(DesignToScreen(design.X, scale), DesignToScreen(design.Y, scale), pictures.FruitImage,
                       dmColorKey, lfStage);
    RenderLayers(*picture, fruitOnly);
    RenderLayers(*picture, *game.Scene.ActiveScene);
    Convolve5x5(*picture);
    return SavePicterToBmp(*picture, fileName);
}

std::optional<TDeviceBitmap> ComposePrintBitmap(TGame& game) {
    OwnedPicter picture = ComposeStage(game);
    if (!picture) {
        return std::nullopt;
    }
    return ToDeviceBitmap(*picture);
}
