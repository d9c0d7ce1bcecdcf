// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "graphics/PrefetchedPictures.h"
#include "platform/MessageBox.h"

#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The pictures a start at this store scale with this fruit on stage loads, in its order: the
// fixed pictures, then those of the layout tables. Found by running the loading part of the
// build on a store that only notes what it is asked for. With laterLeftOut, the pictures a
// store that defers them (DeferLaterImages) leaves for later are not among them.
std::vector<TPictureRequest> PicturesTheStartLoads(double scale, std::int32_t fruit = kStartFruit,
                                                   bool laterLeftOut = false);

// What a build loads ahead: the pictures the start loads, or none with no core to spare, where
// no loader starts and listing them would only cost the dry run.
std::vector<TPictureRequest> PicturesToLoadAhead(double scale, std::int32_t fruit, bool laterLeftOut = false);

// A screen's size in the toolkit's logical pixels.
struct TScreenSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// StartGame with its pictures loaded ahead, side by side on threads of their own, while the
// build goes on in order and takes each one as it comes to it; the same game. With
// backgroundLater its background is drawn by the first composition.
std::unique_ptr<TGame> StartGameSideBySide(std::int32_t screenWidth, std::int32_t screenHeight,
                                           double devicePixelRatio = 1.0, bool fullScreen = false,
                                           bool backgroundLater = false);

// Builds the game for a screen that needs no shrinking, in a window at the device pixel ratio
// the environment asks for (GuessedDevicePixelRatio), on a worker thread while the main
// thread makes the application object, which is what tells the screen's size. Nearly every
// screen is large enough, so the window appears sooner; on a small screen the early game is
// thrown away and built again at the right scale. Messages of the early build are held back
// and shown on the main thread, in order, as if it had run there. The largest pictures are
// loaded side by side on threads of their own while the worker builds in order. Nothing
// else runs on the worker, and it has ended before any window exists.
//
// Asked for full screen with the size of the screen the game last filled, the worker builds at
// the zoom that fills it; without a remembered size it builds the window, as without the request.
class TEarlyStart {
public:
    // Full screen with the size of the screen the game last filled, the early game is built
    // for that size at once, without asking; Take still checks it against the real screen.
    explicit TEarlyStart(bool fullScreen = false, std::optional<TScreenSize> remembered = std::nullopt);
    ~TEarlyStart();
    TEarlyStart(const TEarlyStart&) = delete;
    TEarlyStart& operator=(const TEarlyStart&) = delete;

    // Waits for the early build. Where the screen the toolkit reports, at its device pixel ratio
    // in a window or full screen, asks for the store scale the early game was built at, shows
    // its held-back messages through the sink that was installed when the early build began,
    // rethrows its error if it failed, and returns it; otherwise returns nothing and the caller
    // builds the game. Without a ratio and a mode: those the early game was built for.
    std::unique_ptr<TGame> Take(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                bool fullScreen);
    std::unique_ptr<TGame> Take(std::int32_t screenWidth, std::int32_t screenHeight);

private:
    void Finish();

    std::unique_ptr<platform::CapturedMessages> heldMessages_;
    std::unique_ptr<TGame> game_;
    std::exception_ptr error_;
    double ratio_ = 1.0;
    // The store scale the early game is built at.
    double builtScale_ = 1.0;
    // The early game is built full screen, for the remembered screen size.
    bool fullScreen_ = false;
    std::thread worker_;
};
