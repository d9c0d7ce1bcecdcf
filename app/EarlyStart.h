// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"
#include "platform/MessageBox.h"

#include <exception>
#include <memory>
#include <thread>

// StartGame with the largest pictures inflated side by side on threads of their own while the
// build goes on in order; the same game.
std::unique_ptr<TGame> StartGameSideBySide(std::int32_t screenWidth, std::int32_t screenHeight,
                                           double devicePixelRatio = 1.0, bool fullScreen = false);

// Builds the game for a screen that needs no shrinking, in a window at the device pixel ratio
// the environment asks for (GuessedDevicePixelRatio), on a worker thread while the main
// thread makes the application object, which is what tells the screen's size. Nearly every
// screen is large enough, so the window appears sooner; on a small screen the early game is
// thrown away and built again at the right scale. Messages of the early build are held back
// and shown on the main thread, in order, as if it had run there. The largest pictures are
// inflated side by side on threads of their own while the worker builds in order. Nothing
// else runs on the worker, and it has ended before any window exists.
class TEarlyStart {
public:
    TEarlyStart();
    ~TEarlyStart();
    TEarlyStart(const TEarlyStart&) = delete;
    TEarlyStart& operator=(const TEarlyStart&) = delete;

    // Waits for the early build. For a screen at scale 1.0, shows its held-back messages
    // through the sink that was installed when the early build began, rethrows its error if
    // it failed, and returns it; otherwise returns nothing and the caller builds the game.
    std::unique_ptr<TGame> Take(std::int32_t screenWidth, std::int32_t screenHeight);

private:
    void Finish();

    std::unique_ptr<platform::CapturedMessages> heldMessages_;
    std::unique_ptr<TGame> game_;
    std::exception_ptr error_;
    std::thread worker_;
};
