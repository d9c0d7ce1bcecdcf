// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SceneAssembly.h"

#include "app/LayoutTable.h"
#include "graphics/Painter.h"
#include "layers/Compositor.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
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

// How far the 5×5 filter reaches from the pixel it computes.
constexpr std::int32_t kFilterReach = 2;

// The background's layers and frame, drawn into target, which shows the background from
// origin on: everything the 5×5 filter softens.
void drawUnderTheFilter(TRGBPicter& target, const TGame& game, TDrawOrigin origin) {
    const TSceneState& scene = game.Scene;
    const double scale = game.Pictures.ImageStore.ScaleFactor;

    RenderLayers(target, *scene.StageLayers, origin);
    RenderLayers(target, *scene.PanelLayers, origin);
    RenderLayers(target, *scene.ButtonLayers, origin);
    RenderLayers(target, *scene.PaletteLayers, origin);
    TPainter painter(target, origin);
    painter.DrawBevelFrame(0, DesignToScreen(kStripTop, scale), DesignToScreen(kStripRight, scale),
                           DesignToScreen(kStripBottom, scale));
}

// Softening the whole picture and then drawing the palette sharp again leaves a soft shadow
// of each item around its edges; the buttons are drawn sharp at every repaint.
void drawOverTheFilter(TRGBPicter& target, const TGame& game, TDrawOrigin origin) {
    RenderLayers(target, *game.Scene.PaletteLayers, origin);
}

void composeBackgroundInto(TRGBPicter& target, const TGame& game, TDrawOrigin origin) {
    drawUnderTheFilter(target, game, origin);
    Convolve5x5(target);
    drawOverTheFilter(target, game, origin);
}

// Rows [top, bottom) of a picture as a picture of their own, sharing its pixels.
TRGBPicter rowsOf(const TRGBPicter& picture, std::int32_t top, std::int32_t bottom) {
    TRGBPicter rows;
    rows.Bits = picture.Bits + static_cast<std::size_t>(top) * static_cast<std::size_t>(picture.Width) * kBytesPerPixel;
    rows.Width = picture.Width;
    rows.Height = bottom - top;
    return rows;
}

// Runs work(0) to work(count - 1) side by side, work(0) on this thread, and raises the first
// error any of them raised once all have ended.
template <typename Work> void onEveryBand(std::size_t count, const Work& work) {
    std::vector<std::exception_ptr> errors(count);
    const auto run = [&](std::size_t band) {
        try {
            work(band);
        } catch (...) {
            errors[band] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(count - 1);
    for (std::size_t band = 1; band < count; ++band) {
        workers.emplace_back(run, band);
    }
    run(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const std::exception_ptr& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

// Bands have at least this many rows, so that the rows the filter needs around each seam
// between two bands lie inside the picture.
constexpr std::int32_t kMinRowsPerBand = 2 * kFilterReach;
constexpr std::int32_t kMaxThreadBands = 64;
// Fewer rows than this per band are not worth a thread.
constexpr std::int32_t kMinBandRows = 96;
constexpr std::int32_t kMaxBands = 8;

} // namespace

void ComposeBackgroundInBands(TGame& game, std::int32_t bands) {
    TRGBPicter& background = *game.Pictures.BackgroundPicter;
    const std::int32_t height = background.Height;
    const std::int32_t count = std::min({bands, height / kMinRowsPerBand, kMaxThreadBands});
    if (count <= 1 || background.Width <= 0) {
        composeBackgroundInto(background, game, {});
        return;
    }
    std::vector<std::int32_t> top(static_cast<std::size_t>(count) + 1);
    for (std::int32_t i = 0; i <= count; ++i) {
        top[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::int64_t{height} * i / count);
    }
    const auto bandCount = static_cast<std::size_t>(count);

    // Layers and frame give each pixel a value that depends on that pixel alone: every band
    // draws its own rows in place.
    onEveryBand(bandCount, [&](std::size_t band) {
        TRGBPicter rows = rowsOf(background, top[band], top[band + 1]);
        drawUnderTheFilter(rows, game, {0, top[band]});
    });

    // The filter keeps a picture's two outermost rows, so each band filters its rows with the
    // two above it and without its own last two, which the band below reads as its margin and
    // which must stay unfiltered until both are done. Those two rows at each seam are filtered
    // afterwards from a copy of the six unfiltered rows around the seam, taken now.
    constexpr std::int32_t kSeamRows = 3 * kFilterReach;
    const std::size_t rowBytes = static_cast<std::size_t>(background.Width) * kBytesPerPixel;
    const std::size_t seamBytes = static_cast<std::size_t>(kSeamRows) * rowBytes;
    std::vector<std::uint8_t> seams((bandCount - 1) * seamBytes + kPixelSlackBytes);
    for (std::size_t seam = 1; seam < bandCount; ++seam) {
        std::memcpy(seams.data() + (seam - 1) * seamBytes,
                    background.Bits + static_cast<std::size_t>(top[seam] - 2 * kFilterReach) * rowBytes, seamBytes);
    }
    onEveryBand(bandCount, [&](std::size_t band) {
        TRGBPicter rows = rowsOf(background, std::max(top[band] - kFilterReach, 0), top[band + 1]);
        Convolve5x5(rows);
    });
    for (std::size_t seam = 1; seam < bandCount; ++seam) {
        TRGBPicter around;
        around.Bits = seams.data() + (seam - 1) * seamBytes;
        around.Width = background.Width;
        around.Height = kSeamRows;
        Convolve5x5(around);
        std::memcpy(background.Bits + static_cast<std::size_t>(top[seam] - kFilterReach) * rowBytes,
                    around.Bits + static_cast<std::size_t>(kFilterReach) * rowBytes,
                    static_cast<std::size_t>(kFilterReach) * rowBytes);
    }

    onEveryBand(bandCount, [&](std::size_t band) {
        TRGBPicter rows = rowsOf(background, top[band], top[band + 1]);
        drawOverTheFilter(rows, game, {0, top[band]});
    });
}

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
    if (game.Pictures.ImageStore.ScaleFactor < 1) {
        const auto cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
        const std::int32_t rows = game.Pictures.BackgroundPicter->Height;
        ComposeBackgroundInBands(game, std::clamp(std::min(cores, rows / kMinBandRows), 1, kMaxBands));
        return;
    }
    composeBackgroundInto(*game.Pictures.BackgroundPicter, game, {});
}
