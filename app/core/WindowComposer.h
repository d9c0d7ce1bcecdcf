// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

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
    // The whole picture composed in bands of rows side by side (1: in one piece), as Compose
    // does for an area that covers the whole buffer; the pixels do not depend on the bands.
    static void ComposeWholeInBands(TGame& game, std::int32_t bands);

private:
    // The buffer's rows [top, bottom) composed in place, in the given number of bands.
    static void ComposeRowsInBands(TGame& game, std::int32_t top, std::int32_t bottom, std::int32_t bands);
    std::vector<std::uint8_t> scratch_;
};
