// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/EarlyStart.h"

#include "app/core/LayoutTable.h"
#include "app/core/StartUp.h"
#include "app/core/WindowComposer.h"
#include "graphics/PrefetchedPictures.h"

#include <string_view>
#include <vector>

namespace {

// A screen this size keeps the design scale.
constexpr std::int32_t kLargeScreenWidth = 1024;
constexpr std::int32_t kLargeScreenHeight = 768;

// The largest screen the game was measured on, in device pixels. An early build for more is
// not made: only a large scale factor or a damaged remembered size asks for one, and it would
// cost its memory for a game that is then thrown away.
constexpr double kLargestMeasuredWidth = 3840;
constexpr double kLargestMeasuredHeight = 2160;

bool fitsLargestMeasuredScreen(double deviceWidth, double deviceHeight) {
    return deviceWidth <= kLargestMeasuredWidth && deviceHeight <= kLargestMeasuredHeight;
}

// The layout tables the scene assembly loads, in its order: their pictures follow the fixed ones.
constexpr std::string_view kStageTable = "ZZSM";
constexpr std::string_view kButtonTable = "ZZXM";
constexpr std::string_view kPaletteTable = "ZZQ";

} // namespace

std::vector<TPictureRequest> PicturesTheStartLoads(double scale, std::int32_t fruit) {
    std::vector<TPictureRequest> requests;
    TGame scratch;
    scratch.Pictures.CurrentFruit = fruit;
    TListOfImages& store = scratch.Pictures.ImageStore;
    store.NotedRequests = &requests;
    TSceneState& scene = scratch.Scene;
    try {
        PrepareImagesAtScale(scratch, kDesignWidth, kAssemblyHeight, scale);
        scene.StageLayers = std::make_unique<TListOfLayers>(&store);
        scene.ButtonLayers = std::make_unique<TListOfLayers>(&store);
        scene.PaletteLayers = std::make_unique<TListOfLayers>(&store);
        TLayoutTargets targets{store,
                               *scene.StageLayers,
                               *scene.ButtonLayers,
                               *scene.PaletteLayers,
                               scratch.Pictures.FirstPaletteImage,
                               scene.UndoButton,
                               scene.RedoButton,
                               scratch.Pictures.BackdropImage};
        LoadLayoutTable(kStageTable, ltStage, targets);
        LoadLayoutTable(kButtonTable, ltButtons, targets);
        LoadLayoutTable(kPaletteTable, ltPalette, targets);
    } catch (...) {
        // A damaged table is the build's to report; what was noted before it is still loaded ahead.
    }
    // The lists name pictures of the scratch store: they go before it.
    scene.StageLayers.reset();
    scene.ButtonLayers.reset();
    scene.PaletteLayers.reset();
    return requests;
}

std::unique_ptr<TGame> StartGameSideBySide(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                           bool fullScreen) {
    const double scale = DisplayScaleFactor(screenWidth, screenHeight, devicePixelRatio, fullScreen);
    const TPrefetchScope ahead(PicturesTheStartLoads(scale), scale);
    return StartGame(screenWidth, screenHeight, devicePixelRatio, fullScreen);
}

TEarlyStart::TEarlyStart(bool fullScreen, std::optional<TScreenSize> remembered)
    : heldMessages_(std::make_unique<platform::CapturedMessages>()) {
    // Read on this thread: the worker touches nothing but the game it builds.
    ratio_ = GuessedDevicePixelRatio();
    TScreenSize screen{kLargeScreenWidth, kLargeScreenHeight};
    // Full screen, the scale follows the screen's size; without one remembered, the window is built.
    if (fullScreen && remembered &&
        fitsLargestMeasuredScreen(remembered->Width * ratio_, remembered->Height * ratio_)) {
        screen = *remembered;
        fullScreen_ = true;
    }
    if (!fullScreen_ && !fitsLargestMeasuredScreen(kDesignWidth * ratio_, kDesignHeight * ratio_)) {
        return;
    }
    worker_ = std::thread([this, screen] {
        try {
            game_ = StartGameSideBySide(screen.Width, screen.Height, ratio_, fullScreen_);
            // The window's first frame is composed here as well, whole, so the first paint only
            // puts it on the screen. Anything that changes it later invalidates it, as always.
            const TRGBPicter& buffer = *game_->Scene.ScreenBuffer->Picter;
            TWindowComposer().Compose(*game_, TRect{0, 0, buffer.Width, buffer.Height});
            game_->Window.RenderPending = false;
        } catch (...) {
            error_ = std::current_exception();
        }
    });
}

TEarlyStart::~TEarlyStart() {
    Finish();
}

void TEarlyStart::Finish() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

std::unique_ptr<TGame> TEarlyStart::Take(std::int32_t screenWidth, std::int32_t screenHeight) {
    Finish();
    std::vector<platform::CapturedMessages::Message> held = std::move(heldMessages_->messages);
    // Restores the sink that was installed before the early build began.
    heldMessages_.reset();
    const bool rightScale = fullScreen_
                                ? game_ != nullptr && DisplayScaleFactor(screenWidth, screenHeight, ratio_, true) ==
                                                          game_->Pictures.ImageStore.ScaleFactor
                                : ComputeScaleFactor(screenWidth, screenHeight) ==
                                      ComputeScaleFactor(kLargeScreenWidth, kLargeScreenHeight);
    if (!rightScale) {
        game_.reset();
        return nullptr;
    }
    for (const auto& message : held) {
        platform::showMessage(message.text, message.caption, message.icon);
    }
    if (error_) {
        std::rethrow_exception(error_);
    }
    return std::move(game_);
}
