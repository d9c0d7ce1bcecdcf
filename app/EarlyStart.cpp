// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EarlyStart.h"

#include "app/StartUp.h"

#include <vector>

namespace {

// A screen this size keeps the design scale.
constexpr std::int32_t kLargeScreenWidth = 1024;
constexpr std::int32_t kLargeScreenHeight = 768;

} // namespace

TEarlyStart::TEarlyStart() : heldMessages_(std::make_unique<platform::CapturedMessages>()) {
    // Read on this thread: the worker touches nothing but the game it builds.
    const double ratio = GuessedDevicePixelRatio();
    worker_ = std::thread([this, ratio] {
        try {
            game_ = StartGame(kLargeScreenWidth, kLargeScreenHeight, ratio, false);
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
