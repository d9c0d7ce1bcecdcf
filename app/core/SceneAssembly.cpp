// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SceneAssembly.h"

#include "app/core/LayoutTable.h"
#include "graphics/Convolve5x5.h"
#include "graphics/Painter.h"
#include "graphics/RowBands.h"
#include "layers/Compositor.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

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

// Renders the lists, in order, into rows of the background whose first is row top. Drawn into
// a view of those rows with the origin moved to that row, they write nothing outside them, and
// their pixels are those of one drawing of the whole picture.
void renderRows(TRGBPicter& rows, std::int32_t top, std::initializer_list<const TListOfLayers*> lists) {
    for (const TListOfLayers* list : lists) {
        RenderLayers(rows, *list, TDrawOrigin{0, top});
    }
}

// Rows of a picture's width at bits, as a picture of their own.
TRGBPicter rowsAt(std::uint8_t* bits, std::int32_t width, std::int32_t count) {
    TRGBPicter rows;
    rows.Bits = bits;
    rows.Width = width;
    rows.Height = count;
    return rows;
}

// The rows [top, top + count) of a picture.
TRGBPicter rowsOf(const TRGBPicter& picture, std::int32_t top, std::int32_t count) {
    return rowsAt(picture.Bits + static_cast<std::size_t>(top) * picture.Width * kBytesPerPixel, picture.Width, count);
}

// Two rows on either side of a band: what the filter reads from the neighbouring bands.
constexpr std::int32_t kFilterReach = 2;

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
    scene.ActiveScene = &scene.Scene(pictures.CurrentFruit);
    LoadFixedLayers(game);

    const double scale = store->ScaleFactor;
    scene.StageLayers->Rescale(scale);
    scene.PanelLayers->Rescale(scale);
    scene.PaletteLayers->Rescale(scale);
    scene.ButtonLayers->Rescale(scale);

    if (!game.Window.BackgroundPending) {
        ComposeBackground(game);
    }
}

void LoadFixedLayers(TGame& game) {
    TSceneState& scene = game.Scene;
    TPictureState& pictures = game.Pictures;
    TListOfImages* store = &pictures.ImageStore;
    scene.StageLayers = std::make_unique<TListOfLayers>(store);
    scene.PanelLayers = std::make_unique<TListOfLayers>(store);
    scene.PaletteLayers = std::make_unique<TListOfLayers>(store);
    scene.ButtonLayers = std::make_unique<TListOfLayers>(store);
    scene.UndoButton = nullptr;
    scene.RedoButton = nullptr;

    TLayoutTargets targets{
        *store,           *scene.StageLayers, *scene.ButtonLayers,   *scene.PaletteLayers, pictures.FirstPaletteImage,
        scene.UndoButton, scene.RedoButton,   pictures.BackdropImage};
    // The order stage, buttons, palette fixes the image indices: every button picture comes
    // before every palette picture.
    LoadLayoutTable("ZZSM", ltStage, targets);
    BuildPanels(scene);
    LoadLayoutTable("ZZXM", ltButtons, targets);
    LoadLayoutTable("ZZQ", ltPalette, targets);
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
    game.Window.BackgroundPending = false;
    TRGBPicter& background = *game.Pictures.BackgroundPicter;
    const TSceneState& scene = game.Scene;
    const double scale = game.Pictures.ImageStore.ScaleFactor;
    const std::initializer_list<const TListOfLayers*> fixed = {scene.StageLayers.get(), scene.PanelLayers.get(),
                                                               scene.ButtonLayers.get(), scene.PaletteLayers.get()};
    // Every pixel is the fixed lists drawn over what it held, then the strip's frame, then the
    // softening of the whole picture, then the palette drawn sharp again over it, which leaves
    // a soft shadow of each item around its edges (the buttons are drawn sharp at every
    // repaint). Each band does all of it for its own rows at one go. The softening reads two
    // rows beyond the band, which the neighbours change meanwhile: the band draws its own copy
    // of them, from what they held before anything was drawn.
    const auto rowBytes = static_cast<std::size_t>(background.Width) * kBytesPerPixel;
    // The bytes of the rows the softening reads beyond a band on one side.
    const std::size_t reachBytes = static_cast<std::size_t>(kFilterReach) * rowBytes;
    bands = std::max(bands, 1);
    std::vector<std::vector<std::uint8_t>> edges(static_cast<std::size_t>(bands));
    for (std::int32_t band = 0; band < bands; ++band) {
        const TRowBand filtered = Convolve5x5FilteredRows(background, RowBandAt(background.Height, bands, band));
        if (filtered.Top < filtered.Bottom) {
            std::vector<std::uint8_t>& edge = edges[static_cast<std::size_t>(band)];
            edge.resize(2 * reachBytes + kPixelSlackBytes);
            std::memcpy(edge.data(), rowsOf(background, filtered.Top - kFilterReach, 0).Bits, reachBytes);
            std::memcpy(edge.data() + reachBytes, rowsOf(background, filtered.Bottom, 0).Bits, reachBytes);
        }
    }
    auto drawFixed = [&](TRGBPicter& rows, std::int32_t top) {
        renderRows(rows, top, fixed);
        TPainter painter(rows, TDrawOrigin{0, top});
        painter.DrawBevelFrame(0, DesignToScreen(kStripTop, scale), DesignToScreen(kStripRight, scale),
                               DesignToScreen(kStripBottom, scale));
    };
    ForEachRowBand(background.Height, bands, [&](std::int32_t band, TRowBand rows) {
        TRGBPicter own = rowsOf(background, rows.Top, rows.Bottom - rows.Top);
        drawFixed(own, rows.Top);
        const TRowBand filtered = Convolve5x5FilteredRows(background, rows);
        if (filtered.Top < filtered.Bottom) {
            std::uint8_t* edge = edges[static_cast<std::size_t>(band)].data();
            TRGBPicter above = rowsAt(edge, background.Width, kFilterReach);
            TRGBPicter below = rowsAt(edge + reachBytes, background.Width, kFilterReach);
            drawFixed(above, filtered.Top - kFilterReach);
            drawFixed(below, filtered.Bottom);
            Convolve5x5Rows(background, rows, above.Bits, below.Bits);
        }
        renderRows(own, rows.Top, {scene.PaletteLayers.get()});
    });
}
