// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/Commands.h"

namespace {

// FNV-1a over the composed window picture: short enough to keep in a test, and any changed
// pixel changes it.
std::uint64_t composedChecksum(const TGame& game) {
    const TRGBPicter& buffer = *game.Scene.ScreenBuffer->Picter;
    std::uint64_t hash = 14695981039346656037ULL;
    const std::size_t bytes = static_cast<std::size_t>(buffer.Width) * buffer.Height * 3;
    for (std::size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ buffer.Bits[i]) * 1099511628211ULL;
    }
    return hash;
}

using PlainScreen = GameFixture;

// The window composed at one device pixel per design pixel, as it was before pictures could
// be drawn at any density: at start, with two parts placed, and after a fruit switch.
TEST_F(PlainScreen, ComposesTheWindowExactlyAsBefore) {
    form->grab();
    const std::uint64_t atStart = composedChecksum(*game);
    const TLayer& item = *scene().PaletteLayers->Front;
    active().AddLayer(200, 200, item.ImageIndex, dmColorKey, lfMovable);
    active().AddLayer(-5, 690, item.ImageIndex, dmColorKey, lfMovable);
    form->Invalidate(std::nullopt);
    form->grab();
    const std::uint64_t withParts = composedChecksum(*game);
    RunCommand(*form, 5, findKind(*scene().ButtonLayers, 5));
    form->grab();
    const std::uint64_t afterSwitch = composedChecksum(*game);
    EXPECT_EQ(atStart, 0x40574796c4ffee3cULL);
    EXPECT_EQ(withParts, 0x386f072af5cb597cULL);
    EXPECT_EQ(afterSwitch, 0x99df6422246c8370ULL);
}

} // namespace
