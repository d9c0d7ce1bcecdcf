// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PictureExport.h"

#include "app/PngFile.h"
#include "app/WindowShape.h"
#include "graphics/BmpWriter.h"
#include "graphics/Convolve5x5.h"
#include "layers/Compositor.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint8_t kWhiteSample = 0xFF;

using OwnedPicter = TOwnedPicter;

// A white picture of the backdrop's size in the store; empty when it cannot be made.
OwnedPicter CreateStagePicter(const TGame& game) {
    const TRGBPicter& backdrop = game.Pictures.ImageStore.Items(game.Pictures.BackdropImage);
    return OwnedPicter(CreatePicter(backdrop.Width, backdrop.Height, kWhite));
}

// The window's shape hides the backdrop's corners; the picture shows white there instead.
// Done after the filter, so the edge of the shape stays as sharp as on screen.
void WhitenOutsideWindowShape(TRGBPicter& picture, double scaleFactor) {
    const QRegion outside = QRegion(0, 0, picture.Width, picture.Height).subtracted(StageEllipse(scaleFactor));
    const std::size_t rowBytes = static_cast<std::size_t>(picture.Width) * kBytesPerPixel;
    for (const QRect& area : outside) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::memset(picture.Bits + y * rowBytes + static_cast<std::size_t>(area.left()) * kBytesPerPixel,
                        kWhiteSample, static_cast<std::size_t>(area.width()) * kBytesPerPixel);
        }
    }
}

// Backdrop, fruit and decorations, then the parts on the fruit now on stage, filtered, in
// the window's shape.
OwnedPicter ComposeStage(const TGame& game) {
    OwnedPicter picture = CreateStagePicter(game);
    if (picture) {
        RenderLayers(*picture, *game.Scene.StageLayers);
        RenderLayers(*picture, *game.Scene.ActiveScene);
        Convolve5x5(*picture);
        WhitenOutsideWindowShape(*picture, game.Pictures.ImageStore.ScaleFactor);
    }
    return picture;
}

bool SavePicture(TRGBPicter& picture, const std::string& fileName, TPictureFormat format) {
    return format == TPictureFormat::Png ? SaveImageToPng(PicterToImage(picture), fileName)
                                         : SavePicterToBmp(picture, fileName);
}

} // namespace

bool ExportPicture(TGame& game, const std::string& fileName, TPictureFormat format) {
    OwnedPicter picture = ComposeStage(game);
    return picture && SavePicture(*picture, fileName, format);
}

bool ExportFruit(TGame& game, const std::string& fileName, TPictureFormat format) {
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
    return SavePicture(*picture, fileName, format);
}

std::optional<TDeviceBitmap> ComposePrintBitmap(TGame& game) {
    OwnedPicter picture = ComposeStage(game);
    if (!picture) {
        return std::nullopt;
    }
    return ToDeviceBitmap(*picture);
}

QImage WholePictureImage(TGame& game) {
    const OwnedPicter picture = ComposeStage(game);
    return picture ? PicterToImage(*picture) : QImage();
}

void CopyPictureToClipboard(TGame& game) {
    const QImage picture = WholePictureImage(game);
    if (!picture.isNull()) {
        QGuiApplication::clipboard()->setImage(picture);
    }
}
