// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowComposer.h"

#include "graphics/Compositor.h"
#include "graphics/DrawPrimitives.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBytesPerPixel = 3;

void copyRows(const TRGBPicter& from, std::int32_t fromLeft, std::int32_t fromTop, TRGBPicter& to, std::int32_t toLeft,
              std::int32_t toTop, std::int32_t width, std::int32_t height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * kBytesPerPixel;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* source =
            from.Bits + (static_cast<std::size_t>(fromTop + row) * from.Width + fromLeft) * kBytesPerPixel;
        std::uint8_t* target = to.Bits + (static_cast<std::size_t>(toTop + row) * to.Width + toLeft) * kBytesPerPixel;
        std::memcpy(target, source, bytes);
    }
}

bool overlaps(const TLayer& layer, const TRect& area) {
    return layer.Left < area.Right && layer.Left + layer.Width > area.Left && layer.Top < area.Bottom &&
           layer.Top + layer.Height > area.Top;
}

// The layers of a list that touch the area, drawn as the compositor draws them, shifted so
// the area's corner is the picture's origin.
void renderShifted(TRGBPicter& target, const TListOfLayers& layers, const TRect& area) {
    SelectPicter(&target);
    for (const TLayer* layer = layers.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        if (!overlaps(*layer, area)) {
            continue;
        }
        const std::int32_t left = layer->Left - area.Left;
        const std::int32_t top = layer->Top - area.Top;
        if (layer->DrawMode == dmPanel) {
            DrawBevelFrame(left, top, left + layer->Width - 1, top + layer->Height - 1);
        } else if (layer->DrawMode != dmHitArea && layer->ImageIndex != -1) {
            DrawPicter(left, top, layers.Images->Items(layer->ImageIndex), target, layer->DrawMode);
        }
    }
}

} // namespace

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
        copyRows(buffer, area.Left, area.Top, part, 0, 0, width, height);
    }
    if (backgroundWidth > 0 && backgroundHeight > 0) {
        copyRows(background, area.Left, area.Top, part, 0, 0, backgroundWidth, backgroundHeight);
    }
    renderShifted(part, *scene.ButtonLayers, area);
    renderShifted(part, *scene.ActiveScene, area);
    copyRows(part, 0, 0, buffer, area.Left, area.Top, width, height);
}
