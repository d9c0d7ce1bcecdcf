// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SceneAssembly.h"

#include "app/LayoutTable.h"
#include "graphics/Painter.h"
#include "graphics/RowBands.h"
#include "layers/Compositor.h"

#include <initializer_list>

namespace {

struct TPanelRow {
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Width;
    std::int32_t Height;
};

// The compartments of the two palette columns, the top of the column and the toolbar strip,
// in design pixels. The columns stack without gaps from y 25 to 673.
constexpr TPanelRow kPanels[] = {
    {592, 0, 256, 25},   {592, 25, 110, 60},  {592, 85, 110, 50},  {592, 135, 110, 52}, {592, 187, 110, 45},
    {592, 232, 110, 35}, {592, 267, 110, 40}, {592, 307, 110, 40}, {592, 347, 110, 40}, {592, 387, 110, 40},
    {592, 427, 110, 40}, {592, 467, 110, 40}, {592, 507, 110, 35}, {592, 542, 110, 40}, {592, 582, 110, 35},
    {592, 617, 110, 56}, {702, 25, 146, 190}, {702, 215, 146, 90}, {702, 305, 146, 52}, {702, 357, 146, 35},
    {702, 392, 146, 40}, {702, 432, 73, 90},  {775, 432, 73, 90},  {702, 522, 73, 45},  {775, 522, 73, 45},
    {702, 567, 146, 32}, {702, 599, 146, 30}, {702, 629, 146, 44}, {0, 673, 848, 40},
};

// The toolbar strip's frame, drawn once more over the softened buttons, in design pixels.
constexpr std::int32_t kStripTop = 673;
constexpr std::int32_t kStripRight = 847;
constexpr std::int32_t kStripBottom = 712;

constexpr std::int32_t kBufferWidthStep = 4;

// Below this many rows a band is not worth a thread's wake-up.
constexpr std::int32_t kMinBandRows = 64;

// Renders the lists, in order, into the picture band by band. Each band draws into a view of
// its own rows with the origin moved to its top row, so it writes nothing outside them and
// its pixels are those of one drawing of the whole picture.
void renderInBands(TRGBPicter& picture, std::int32_t bands, std::initializer_list<const TListOfLayers*> lists) {
    ForEachRowBand(picture.Height, bands, [&](std::int32_t, TRowBand rows) {
        TRGBPicter band;
        band.Bits = picture.Bits + static_cast<std::size_t>(rows.Top) * picture.Width * kBytesPerPixel;
        band.Width = picture.Width;
        band.Height = rows.Bottom - rows.Top;
        for (const TListOfLayers* list : lists) {
            RenderLayers(band, *list, TDrawOrigin{0, rows.Top});
        }
    });
}

} // namespace

void AssembleScene(TGame& game, std::int32_t designWidth, std::int32_t designHeight) {
    TSceneState& scene = game.Scene;
    TListOfImages* store = &game.Pictures.ImageStore;
    for (auto& list : scene.SceneLayers) {
        list = std::make_unique<TListOfLayers>(store);
    }
    AssembleFixedScene(game, designWidth, designHeight);
}

void AssembleFixedScene(TGame& game, std::int32_t designWidth, std::int32_t designHeight) {
    TSceneState& scene = game.Scene;
    TPictureState& pictures = game.Pictures;
    TListOfImages* store = &pictures.ImageStore;

    // The rows are handed to the display unpadded, so the width is made up to whole words.
    const double areaScale = store->ScaleFactor;
    scene.ScreenBuffer = std::make_unique<TGraphicsEx>(
        (DesignAreaExtent(designWidth, areaScale) + kBufferWidthStep - 1) / kBufferWidthStep * kBufferWidthStep,
        DesignAreaExtent(designHeight, areaScale));
    scene.StageLayers = std::make_unique<TListOfLayers>(store);
    scene.PanelLayers = std::make_unique<TListOfLayers>(store);
    scene.PaletteLayers = std::make_unique<TListOfLayers>(store);
    scene.ButtonLayers = std::make_unique<TListOfLayers>(store);
    scene.UndoButton = nullptr;
    scene.RedoButton = nullptr;
    scene.ActiveScene = &scene.Scene(pictures.CurrentFruit);

    TLayoutTargets targets{
        *store,           *scene.StageLayers, *scene.ButtonLayers,   *scene.PaletteLayers, pictures.FirstPaletteImage,
        scene.UndoButton, scene.RedoButton,   pictures.BackdropImage};
    // The order stage, buttons, palette fixes the image indices: every button picture comes
    // before every palette picture.
    LoadLayoutTable("ZZSM", ltStage, targets);
    BuildPanels(scene);
    LoadLayoutTable("ZZXM", ltButtons, targets);
    LoadLayoutTable("ZZQ", ltPalette, targets);

    const double scale = store->ScaleFactor;
    scene.StageLayers->Rescale(scale);
    scene.PanelLayers->Rescale(scale);
    scene.PaletteLayers->Rescale(scale);
    scene.ButtonLayers->Rescale(scale);

    ComposeBackground(game);
}

void BuildPanels(TSceneState& scene) {
    for (const TPanelRow& row : kPanels) {
        scene.PanelLayers->AddPanel(row.Left, row.Top, row.Width, row.Height);
    }
}

void ComposeBackground(TGame& game) {
    ComposeBackgroundInBands(game, RowBandCount(game.Pictures.BackgroundPicter->Height, kMinBandRows));
}

void ComposeBackgroundInBands(TGame& game, std::int32_t bands) {
    TRGBPicter& background = *game.Pictures.BackgroundPicter;
    const TSceneState& scene = game.Scene;
    const double scale = game.Pictures.ImageStore.ScaleFactor;

    renderInBands(
        background, bands,
        {scene.StageLayers.get(), scene.PanelLayers.get(), scene.ButtonLayers.get(), scene.PaletteLayers.get()});
    TPainter painter(background);
    painter.DrawBevelFrame(0, DesignToScreen(kStripTop, scale), DesignToScreen(kStripRight, scale),
                           DesignToScreen(kStripBottom, scale));
    // Softening the whole picture and then drawing the palette sharp again leaves a soft
    // shadow of each item around its edges; the buttons are drawn sharp at every repaint.
    Convolve5x5InBands(background, bands);
    renderInBands(background, bands, {scene.PaletteLayers.get()});
}
