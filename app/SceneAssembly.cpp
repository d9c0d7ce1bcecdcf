// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SceneAssembly.h"

#include "app/LayoutTable.h"
#include "graphics/Painter.h"
#include "layers/Compositor.h"

#include <sys/mman.h>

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

// The background's composition drawn into target, which shows the background from origin on.
void composeBackgroundInto(TRGBPicter& target, const TGame& game, TDrawOrigin origin) {
    const TSceneState& scene = game.Scene;
    const double scale = game.Pictures.ImageStore.ScaleFactor;

    RenderLayers(target, *scene.StageLayers, origin);
    RenderLayers(target, *scene.PanelLayers, origin);
    RenderLayers(target, *scene.ButtonLayers, origin);
    RenderLayers(target, *scene.PaletteLayers, origin);
    TPainter painter(target, origin);
    painter.DrawBevelFrame(0, DesignToScreen(kStripTop, scale), DesignToScreen(kStripRight, scale),
                           DesignToScreen(kStripBottom, scale));
    // Softening the whole picture and then drawing the palette sharp again leaves a soft
    // shadow of each item around its edges; the buttons are drawn sharp at every repaint.
    Convolve5x5(target);
    RenderLayers(target, *scene.PaletteLayers, origin);
}

// Rows [Top, Bottom) of the background, composed in a scratch picture of the rows from
// MarginTop to MarginBottom: the filter reads two rows beyond the band.
struct TBand {
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    std::int32_t MarginTop = 0;
    std::int32_t MarginBottom = 0;
    std::uint8_t* Scratch = nullptr;
    std::exception_ptr Error;
};

// Scratch memory mapped for one composition and handed back to the system right after:
// freed to the heap instead, megabytes of it would stay with the process.
class TMappedScratch {
public:
    explicit TMappedScratch(std::size_t bytes) : bytes_(bytes) {
        void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data_ = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
    }
    ~TMappedScratch() {
        if (data_ != nullptr) {
            munmap(data_, bytes_);
        }
    }
    TMappedScratch(const TMappedScratch&) = delete;
    TMappedScratch& operator=(const TMappedScratch&) = delete;

    std::uint8_t* data() const { return data_; }

private:
    std::size_t bytes_;
    std::uint8_t* data_ = nullptr;
};

// Fewer rows than this per band are not worth a thread.
constexpr std::int32_t kMinBandRows = 96;
constexpr std::int32_t kMaxBands = 8;

void composeBand(TBand& band, TRGBPicter& background, const TGame& game) {
    try {
        const std::size_t rowBytes = static_cast<std::size_t>(background.Width) * kBytesPerPixel;
        TRGBPicter part;
        part.Bits = band.Scratch;
        part.Width = background.Width;
        part.Height = band.MarginBottom - band.MarginTop;
        composeBackgroundInto(part, game, {0, band.MarginTop});
        // The filter leaves a picture's two outermost rows as they are: only where the band's
        // margin ends at the background's edge do its own edge rows go back, and the whole
        // picture leaves those unfiltered too.
        std::memcpy(background.Bits + static_cast<std::size_t>(band.Top) * rowBytes,
                    part.Bits + static_cast<std::size_t>(band.Top - band.MarginTop) * rowBytes,
                    static_cast<std::size_t>(band.Bottom - band.Top) * rowBytes);
    } catch (...) {
        band.Error = std::current_exception();
    }
}

} // namespace

void ComposeBackgroundInBands(TGame& game, std::int32_t bands) {
    TRGBPicter& background = *game.Pictures.BackgroundPicter;
    const std::int32_t count = std::min(bands, background.Height);
    if (count <= 1 || background.Width <= 0) {
        composeBackgroundInto(background, game, {});
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(background.Width) * kBytesPerPixel;
    std::vector<TBand> work(static_cast<std::size_t>(count));
    std::size_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        TBand& band = work[static_cast<std::size_t>(i)];
        band.Top = static_cast<std::int32_t>(std::int64_t{background.Height} * i / count);
        band.Bottom = static_cast<std::int32_t>(std::int64_t{background.Height} * (i + 1) / count);
        band.MarginTop = std::max(band.Top - kFilterReach, 0);
        band.MarginBottom = std::min(band.Bottom + kFilterReach, background.Height);
        total += static_cast<std::size_t>(band.MarginBottom - band.MarginTop) * rowBytes + kPixelSlackBytes;
    }
    const TMappedScratch scratch(total);
    if (scratch.data() == nullptr) {
        composeBackgroundInto(background, game, {});
        return;
    }
    std::uint8_t* next = scratch.data();
    for (TBand& band : work) {
        // Every band starts from what the background held (the whole composition draws over
        // it), copied before any band writes its rows back.
        const std::size_t bytes = static_cast<std::size_t>(band.MarginBottom - band.MarginTop) * rowBytes;
        band.Scratch = next;
        std::memcpy(band.Scratch, background.Bits + static_cast<std::size_t>(band.MarginTop) * rowBytes, bytes);
        next += bytes + kPixelSlackBytes;
    }
    std::vector<std::thread> workers;
    workers.reserve(work.size() - 1);
    for (std::size_t i = 1; i < work.size(); ++i) {
        workers.emplace_back(composeBand, std::ref(work[i]), std::ref(background), std::cref(game));
    }
    composeBand(work.front(), background, game);
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const TBand& band : work) {
        if (band.Error) {
            std::rethrow_exception(band.Error);
        }
    }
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
