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
// build on a store that only notes what it is asked for.
std::vector<TPictureRequest> PicturesTheStartLoads(double scale, std::int32_t fruit = kStartFruit);

// A screen's size in the toolkit's logical pixels.
struct TScreenSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

struct xcb_connection_t;

// A connection to the X server kept open until released. An X server with no other client
// resets itself when its last client leaves, which takes tens of milliseconds: the toolkit's
// own connection, opened just after the screen's size was asked on this one, would wait for it.
class THeldServerConnection {
public:
    THeldServerConnection() = default;
    ~THeldServerConnection() { Release(); }
    THeldServerConnection(const THeldServerConnection&) = delete;
    THeldServerConnection& operator=(const THeldServerConnection&) = delete;

    void Hold(xcb_connection_t* connection);
    void Release();

private:
    xcb_connection_t* connection_ = nullptr;
};

// The size of the X screen the toolkit is about to open, asked of the X server directly, before
// the toolkit is up; nothing when the toolkit will not use X or no server answers. The toolkit
// may still report another size (several monitors make one X screen): it is a guess. The
// connection it was asked on is closed, or handed to keepOpen where one is given.
std::optional<TScreenSize> AskedScreenSize(double devicePixelRatio, THeldServerConnection* keepOpen = nullptr);

// StartGame with its pictures loaded ahead, side by side on threads of their own, while the
// build goes on in order and takes each one as it comes to it; the same game.
std::unique_ptr<TGame> StartGameSideBySide(std::int32_t screenWidth, std::int32_t screenHeight,
                                           double devicePixelRatio = 1.0, bool fullScreen = false);

// Builds the game for a screen that needs no shrinking, in a window at the device pixel ratio
// the environment asks for (GuessedDevicePixelRatio), on a worker thread while the main
// thread makes the application object, which is what tells the screen's size. Nearly every
// screen is large enough, so the window appears sooner; on a small screen the early game is
// thrown away and built again at the right scale. Messages of the early build are held back
// and shown on the main thread, in order, as if it had run there. The largest pictures are
// loaded side by side on threads of their own while the worker builds in order. Nothing
// else runs on the worker, and it has ended before any window exists.
//
// Asked for full screen, the worker asks the X server for the screen's size and builds at the
// zoom that fills it; where there is no answer it builds the window, as without the request.
class TEarlyStart {
public:
    // Full screen with the size of the screen the game last filled, the early game is built
    // for that size at once, without asking; Take still checks it against the real screen.
    explicit TEarlyStart(bool fullScreen = false, std::optional<TScreenSize> remembered = std::nullopt);
    ~TEarlyStart();
    TEarlyStart(const TEarlyStart&) = delete;
    TEarlyStart& operator=(const TEarlyStart&) = delete;

    // Waits for the early build. For a screen at scale 1.0 (full screen: a screen that gives the
    // zoom it was built at), shows its held-back messages through the sink that was installed
    // when the early build began, rethrows its error if it failed, and returns it; otherwise
    // returns nothing and the caller builds the game.
    std::unique_ptr<TGame> Take(std::int32_t screenWidth, std::int32_t screenHeight);

private:
    void Finish();

    std::unique_ptr<platform::CapturedMessages> heldMessages_;
    std::unique_ptr<TGame> game_;
    std::exception_ptr error_;
    double ratio_ = 1.0;
    // The early game is built full screen, for the screen size the X server gave.
    bool fullScreen_ = false;
    // The connection the size was asked on, until the toolkit has connected (Take).
    THeldServerConnection askedOn_;
    std::thread worker_;
};
