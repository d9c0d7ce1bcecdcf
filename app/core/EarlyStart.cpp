// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/EarlyStart.h"

#include "app/core/SceneAssembly.h"
#include "app/core/StartUp.h"
#include "app/core/WindowComposer.h"
#include "graphics/PrefetchedPictures.h"
#include "platform/UsableCores.h"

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

} // namespace

std::vector<TPictureRequest> PicturesTheStartLoads(double scale, std::int32_t fruit, bool laterLeftOut) {
    // The build's own loading steps, on a store that only notes what it is asked for. The
    // lists name pictures of the scratch store, and go before it.
    TNotingLoader noting;
    TGame scratch;
    scratch.Pictures.CurrentFruit = fruit;
    scratch.Pictures.ImageStore.Loader = &noting;
    scratch.Pictures.ImageStore.DeferLaterImages = laterLeftOut;
    try {
        PrepareImagesAtScale(scratch, kDesignWidth, kAssemblyHeight, scale);
        LoadFixedLayers(scratch);
    } catch (...) {
        // A damaged table is the build's to report; what was noted before it is still loaded ahead.
    }
    return std::move(noting.Requests);
}

std::vector<TPictureRequest> PicturesToLoadAhead(double scale, std::int32_t fruit, bool laterLeftOut) {
    return UsableCores() > 1 ? PicturesTheStartLoads(scale, fruit, laterLeftOut) : std::vector<TPictureRequest>();
}

std::unique_ptr<TGame> StartGameSideBySide(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                           bool fullScreen, bool backgroundLater) {
    const double scale = DisplayScaleFactor(screenWidth, screenHeight, devicePixelRatio, fullScreen);
    // StartGame leaves the buttons' hover and pressed looks for later: they are not loaded ahead.
    TPicturesAhead ahead(PicturesToLoadAhead(scale, kStartFruit, true), scale);
    return StartGame(screenWidth, screenHeight, devicePixelRatio, fullScreen, ahead, backgroundLater);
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
    builtScale_ = DisplayScaleFactor(screen.Width, screen.Height, ratio_, fullScreen_);
    if (!fullScreen_ && !fitsLargestMeasuredScreen(kDesignWidth * ratio_, kDesignHeight * ratio_)) {
        return;
    }
    worker_ = std::thread([this, screen] {
        try {
            // With a core to spare the window's first frame is composed here as well, whole, so
            // the first paint only puts it on the screen; anything that changes it later
            // invalidates it, as always. On one core the toolkit's start has the core instead:
            // the background and the frame are drawn once the window is on its way to the screen
            // (TMainForm::ComposePending).
            const bool oneCore = UsableCores() == 1;
            game_ = StartGameSideBySide(screen.Width, screen.Height, ratio_, fullScreen_, oneCore);
            if (!oneCore) {
                const TRGBPicter& buffer = *game_->Scene.ScreenBuffer->Picter;
                TWindowComposer().Compose(*game_, TRect{0, 0, buffer.Width, buffer.Height});
                game_->Window.RenderPending = false;
            }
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
    return Take(screenWidth, screenHeight, ratio_, fullScreen_);
}

std::unique_ptr<TGame> TEarlyStart::Take(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                         bool fullScreen) {
    Finish();
    std::vector<platform::CapturedMessages::Message> held = std::move(heldMessages_->messages);
    // Restores the sink that was installed before the early build began.
    heldMessages_.reset();
    // A game is made for its store scale alone: the early game serves any screen that asks for
    // the scale it was built at.
    if (DisplayScaleFactor(screenWidth, screenHeight, devicePixelRatio, fullScreen) != builtScale_) {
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
