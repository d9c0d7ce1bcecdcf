// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EarlyStart.h"

#include "app/StartUp.h"
#include "app/WindowComposer.h"
#include "graphics/PrefetchedInflation.h"
#include "platform/Resources.h"

#include <string>
#include <vector>

namespace {

// A screen this size keeps the design scale.
constexpr std::int32_t kLargeScreenWidth = 1024;
constexpr std::int32_t kLargeScreenHeight = 768;

// The fixed pictures the start loads first, the stage backdrop and the start fruit among
// them: most of the bytes the start inflates. A name missing here is inflated in its turn; a
// name the start no longer loads is inflated for nothing and dropped.
std::vector<std::string> fixedPictureNames() {
    return {"abc11", "abc12", FruitImageName(kStartFruit), "abc13", "abc14", "abc15", "abc16", "abc18", "abc19"};
}

// Starts inflating those pictures side by side, so that the build in order finds them ready:
// below scale 1 the loader takes the twice-size pictures, so those are the ones inflated.
void prefetchFixedPictures(double scale) {
    const platform::ResourceScale size =
        scale < 1.0 ? platform::ResourceScale::Double : platform::ResourceScale::Single;
    for (const std::string& name : fixedPictureNames()) {
        if (const auto bytes = platform::findResource(name, size); bytes && !bytes->empty()) {
            PrefetchInflation(*bytes);
        }
    }
}

} // namespace

std::unique_ptr<TGame> StartGameSideBySide(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                           bool fullScreen) {
    prefetchFixedPictures(DisplayScaleFactor(screenWidth, screenHeight, devicePixelRatio, fullScreen));
    std::unique_ptr<TGame> game;
    try {
        game = StartGame(screenWidth, screenHeight, devicePixelRatio, fullScreen);
    } catch (...) {
        DropPrefetchedInflations();
        throw;
    }
    DropPrefetchedInflations();
    return game;
}

TEarlyStart::TEarlyStart() : heldMessages_(std::make_unique<platform::CapturedMessages>()) {
    // Read on this thread: the worker touches nothing but the game it builds.
    const double ratio = GuessedDevicePixelRatio();
    worker_ = std::thread([this, ratio] {
        try {
            game_ = StartGameSideBySide(kLargeScreenWidth, kLargeScreenHeight, ratio, false);
            // The window's first frame composed here as well: the first paint composes it again
            // to the same pixels, but finds the screen buffer's memory already mapped in.
            const TRGBPicter& buffer = *game_->Scene.ScreenBuffer->Picter;
            TWindowComposer().Compose(*game_, TRect{0, 0, buffer.Width, buffer.Height});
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
    if (ComputeScaleFactor(screenWidth, screenHeight) != ComputeScaleFactor(kLargeScreenWidth, kLargeScreenHeight)) {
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
