// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/Compositor.h"

#include <algorithm>
#include <limits>

namespace {

std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The last pixel of a span, kept inside the integer range: a far-off panel clips away
// instead of wrapping round onto the picture.
std::int32_t lastPixel(std::int32_t start, std::int32_t size) {
    return clampToInt32(std::int64_t{start} + size - 1);
}

} // namespace

void RenderLayers(TRGBPicter& target, const TListOfLayers& layers, TDrawOrigin origin) {
    TPainter painter(target, origin);
    for (const TLayer* layer = layers.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        if (layer->DrawMode == dmPanel) {
            painter.DrawBevelFrame(layer->Left, layer->Top, lastPixel(layer->Left, layer->Width),
                                   lastPixel(layer->Top, layer->Height));
        } else if (layer->ImageIndex != kNoImage && layers.Images != nullptr && DrawsPixels(layer->DrawMode)) {
            // A picture shifted beyond the integer range lies off the target either way.
            DrawPicter(clampToInt32(std::int64_t{layer->Left} - origin.X),
                       clampToInt32(std::int64_t{layer->Top} - origin.Y), layers.Images->Items(layer->ImageIndex),
                       target, layer->DrawMode);
        }
    }
}

bool SetButtonState(TLayer* layer, std::int32_t state, TListOfImages& images) {
    if (layer == nullptr) {
        return false;
    }
    images.LoadLaterImages();
    switch (state) {
    case lsHover:
        layer->ImageIndex = layer->HoverImage;
        break;
    case lsNormal:
        layer->ImageIndex = layer->NormalImage;
        break;
    case lsPressed:
        layer->ImageIndex = layer->PressedImage;
        break;
    default:
        return true;
    }
    layer->State = state;
    if (layer->ImageIndex != kNoImage) {
        const TRGBPicter& picture = images.Items(layer->ImageIndex);
        layer->Width = picture.Width;
        layer->Height = picture.Height;
    }
    return true;
}
