// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowComposer.h"

#include "graphics/DrawPicter.h"
#include "layers/Compositor.h"

#include <algorithm>

void TWindowComposer::ComposeWhole(TGame& game) {
    TSceneState& scene = game.Scene;
    TRGBPicter& buffer = *scene.ScreenBuffer->Picter;
    DrawPicter(0, 0, game.Pictures.ImageStore.Items(game.Pictures.BackgroundImage), buffer, dmCopy);
    RenderLayers(buffer, *scene.ButtonLayers);
    RenderLayers(buffer, *scene.ActiveScene);
}

void TWindowComposer::Compose(TGame& game, const TRect& wanted) {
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
    if (width == buffer.Width && height == buffer.Height) {
        ComposeWhole(game);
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
