// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/WindowComposer.h"

#include "app/core/SceneAssembly.h"
#include "graphics/DrawPicter.h"
#include "graphics/RowBands.h"
#include "layers/Compositor.h"

#include <algorithm>

namespace {

// Below this many rows a band is not worth a thread's wake-up.
constexpr std::int32_t kMinBandRows = 64;

} // namespace

void TWindowComposer::ComposeWholeInBands(TGame& game, std::int32_t bands) {
    if (game.Window.BackgroundPending) {
        ComposeBackground(game);
    }
    ComposeRowsInBands(game, 0, game.Scene.ScreenBuffer->Picter->Height, bands);
}

void TWindowComposer::ComposeRowsInBands(TGame& game, std::int32_t top, std::int32_t bottom, std::int32_t bands) {
    const TSceneState& scene = game.Scene;
    TRGBPicter& buffer = *scene.ScreenBuffer->Picter;
    const TRGBPicter& background = game.Pictures.ImageStore.Items(game.Pictures.BackgroundImage);
    // Each band draws straight into a view of its own rows of the buffer, with the origin moved
    // to its top row; where the background does not reach, the layers go over what the buffer
    // held, as in a partial composition.
    ForEachRowBand(bottom - top, bands, [&](std::int32_t, TRowBand rows) {
        const std::int32_t first = top + rows.Top;
        TRGBPicter view;
        view.Bits = buffer.Bits + static_cast<std::size_t>(first) * buffer.Width * kBytesPerPixel;
        view.Width = buffer.Width;
        view.Height = rows.Bottom - rows.Top;
        DrawPicter(0, -first, background, view, dmCopy);
        const TDrawOrigin origin{0, first};
        RenderLayers(view, *scene.ButtonLayers, origin);
        RenderLayers(view, *scene.ActiveScene, origin);
    });
}

void TWindowComposer::Compose(TGame& game, const TRect& wanted) {
    // A background a start left for later is drawn before anything is laid over it.
    if (game.Window.BackgroundPending) {
        ComposeBackground(game);
    }
    TSceneState& scene = game.Scene;
    TRGBPicter& buffer = *scene.ScreenBuffer->Picter;
    const TRGBPicter& background = game.Pictures.ImageStore.Items(game.Pictures.BackgroundImage);
    const TRect area{std::max(wanted.Left, 0), std::max(wanted.Top, 0), std::min(wanted.Right, buffer.Width),
                     std::min(wanted.Bottom, buffer.Height)};
    if (area.Left >= area.Right || area.Top >= area.Bottom) {
        return;
    }
    const std::int32_t width = area.Right - area.Left;
    const std::int32_t height = area.Bottom - area.Top;
    if (width == buffer.Width) {
        // Whole rows (the first paint's whole window among them) are contiguous in the buffer:
        // they are composed in place, in bands side by side when there are enough of them.
        ComposeRowsInBands(game, area.Top, area.Bottom, RowBandCount(height, kMinBandRows));
        return;
    }
    scratch_.resize(static_cast<std::size_t>(width) * height * kBytesPerPixel + kPixelSlackBytes);
    TRGBPicter part;
    part.Bits = scratch_.data();
    part.Width = width;
    part.Height = height;
    const std::int32_t backgroundWidth = std::min(area.Right, background.Width) - area.Left;
    const std::int32_t backgroundHeight = std::min(area.Bottom, background.Height) - area.Top;
    // The buffer may reach past the background (it has one row more); there the whole
    // composition draws the layers over what the buffer held, so the same is done here.
    if (backgroundWidth < width || backgroundHeight < height) {
        DrawPicter(-area.Left, -area.Top, buffer, part, dmCopy);
    }
    DrawPicter(-area.Left, -area.Top, background, part, dmCopy);
    const TDrawOrigin origin{area.Left, area.Top};
    RenderLayers(part, *scene.ButtonLayers, origin);
    RenderLayers(part, *scene.ActiveScene, origin);
    DrawPicter(area.Left, area.Top, part, buffer, dmCopy);
}
