// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"

#include <cstdint>
#include <vector>

// Recomposes the window picture in the screen buffer: the background, then the buttons,
// then the parts on the fruit. Only the given area is recomposed, which gives the same
// pixels there as composing the whole picture, since every drawing operation's result at a
// pixel depends on that pixel alone; every change invalidates the area it touches, so the
// rest of the buffer is up to date already.
class TWindowComposer {
public:
    void Compose(TGame& game, const TRect& area);

private:
    void ComposeWhole(TGame& game);
    std::vector<std::uint8_t> scratch_;
};
