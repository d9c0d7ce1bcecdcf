// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/ListOfLayers.h"

#include "layers/TruncToInt.h"

#include <cassert>
#include <cstdint>

TListOfLayers::TListOfLayers(TListOfImages* images) : Images(images) {}

TListOfLayers::~TListOfLayers() {
    Clear();
    ClearHistory();
}

void TListOfLayers::Clear() {
    TLayer* layer = Front;
    Front = nullptr;
    Back = nullptr;
    while (layer != nullptr) {
        TLayer* behind = layer->Next;
        FreeLayer(layer);
        layer = behind;
    }
}

TLayer* TListOfLayers::AddFront() {
    auto* layer = new TLayer{};
    LinkAtFront(layer);
    checkLinks();
    return layer;
}

TLayer* TListOfLayers::AddLayer(std::int32_t left, std::int32_t top, std::int32_t imageIndex, std::int32_t drawMode,
                                std::int32_t flags) {
    // The image is looked up before anything is linked, so a bad index leaves the list as it was.
    const TRGBPicter& picture = Images->Items(imageIndex);
    TLayer* layer = AddFront();
    layer->Left = left;
    layer->Top = top;
    layer->ImageIndex = imageIndex;
    layer->DrawMode = drawMode;
    layer->Flags = flags;
    layer->Width = picture.Width;
    layer->Height = picture.Height;
    return layer;
}

TLayer* TListOfLayers::AddLayerOfKind(std::int32_t left, std::int32_t top, std::int32_t imageIndex,
                                      std::int32_t drawMode, std::int32_t flags, std::int32_t kind) {
    TLayer* layer = AddLayer(left, top, imageIndex, drawMode, flags);
    layer->Kind = kind;
    return layer;
}

TLayer* TListOfLayers::AddButton(std::int32_t left, std::int32_t top, std::string_view normalImage,
                                 std::string_view hoverImage, std::string_view pressedImage, std::int32_t kind,
                                 std::int32_t drawMode, std::int32_t flags) {
    TLayer* layer = AddFront();
    layer->DrawMode = drawMode;
    layer->Flags = flags;
    layer->Left = left;
    layer->Top = top;
    layer->State = lsNormal;
    // The loading order fixes the image indices: normal, hover, pressed.
    // The hover and pressed looks may load later, but only beside a normal look, whose
    // size the button takes now.
    layer->NormalImage = Images->AddImage(normalImage);
    const bool later = layer->NormalImage != kNoImage;
    layer->HoverImage = later ? Images->AddLaterImage(hoverImage) : Images->AddImage(hoverImage);
    layer->PressedImage = later ? Images->AddLaterImage(pressedImage) : Images->AddImage(pressedImage);
    layer->ImageIndex = layer->NormalImage;
    if (layer->PressedImage == kNoImage) {
        layer->PressedImage = layer->HoverImage;
    }
    layer->Kind = kind;
    for (std::int32_t image : {layer->NormalImage, layer->HoverImage, layer->PressedImage}) {
        if (image != kNoImage) {
            const TRGBPicter& picture = Images->Items(image);
            layer->Width = picture.Width;
            layer->Height = picture.Height;
            break;
        }
    }
    return layer;
}

TLayer* TListOfLayers::AddHitArea(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                  std::int32_t kind) {
    TLayer* layer = AddFront();
    layer->DrawMode = dmHitArea;
    layer->Flags = lfButton | lfRectHit;
    layer->State = lsNormal;
    layer->ImageIndex = kNoImage;
    layer->PressedImage = kNoImage;
    layer->NormalImage = kNoImage;
    layer->HoverImage = kNoImage;
    layer->Left = left;
    layer->Top = top;
    layer->Width = width;
    layer->Height = height;
    layer->Kind = kind;
    return layer;
}

TLayer* TListOfLayers::AddPanel(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    TLayer* layer = AddFront();
    layer->DrawMode = dmPanel;
    layer->Flags = lfMovable;
    layer->ImageIndex = kPanelImageIndex;
    layer->Left = left;
    layer->Top = top;
    layer->Width = width;
    layer->Height = height;
    return layer;
}

void TListOfLayers::BringToFront(TLayer* layer) {
    if (layer == nullptr || layer == Front) {
        return;
    }
    Unlink(layer);
    LinkAtFront(layer);
    checkLinks();
}

void TListOfLayers::DeleteLayer(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    Unlink(layer);
    checkLinks();
    FreeLayer(layer);
}

TLayer* TListOfLayers::HitTest(std::int32_t x, std::int32_t y, bool pixelTest) const {
    for (TLayer* layer = Front; layer != nullptr; layer = layer->Next) {
        // 64-bit edges: a far-off Left plus its Width must not overflow.
        const std::int64_t left = layer->Left;
        const std::int64_t top = layer->Top;
        const bool inside = left <= x && x <= left + layer->Width - 1 && top <= y && y <= top + layer->Height - 1;
        if (!inside) {
            continue;
        }
        if (pixelTest && layer->DrawMode != dmPanel && (layer->Flags & lfRectHit) == 0) {
            const auto column = static_cast<std::int32_t>(x - left + 1);
            const auto row = static_cast<std::int32_t>(y - top + 1);
            if (!TListOfImages::IsOpaqueAt(Images->Items(layer->ImageIndex), column, row)) {
                continue;
            }
        }
        if ((layer->Flags & lfDisabled) != 0) {
            continue;
        }
        return layer;
    }
    return nullptr;
}

void TListOfLayers::PlaceImageLayers(std::int32_t imageIndex, std::int32_t left, std::int32_t top) {
    for (TLayer* layer = Front; layer != nullptr; layer = layer->Next) {
        if (layer->ImageIndex != imageIndex) {
            continue;
        }
        const TRGBPicter& picture = Images->Items(imageIndex);
        layer->Left = left;
        layer->Top = top;
        layer->Width = picture.Width;
        layer->Height = picture.Height;
    }
}

void TListOfLayers::Rescale(double factor) {
    for (TLayer* layer = Front; layer != nullptr; layer = layer->Next) {
        const bool panel = layer->DrawMode == dmPanel;
        // A panel's right and bottom edges are scaled like its corner, so panels that touch
        // in design units still touch on screen.
        if (panel) {
            layer->Width = TruncToInt32((static_cast<double>(layer->Left) + layer->Width) / factor);
            layer->Height = TruncToInt32((static_cast<double>(layer->Top) + layer->Height) / factor);
        }
        layer->Left = TruncToInt32(layer->Left / factor);
        layer->Top = TruncToInt32(layer->Top / factor);
        if (panel) {
            layer->Width = layer->Width - layer->Left;
            layer->Height = layer->Height - layer->Top;
        }
    }
}

bool TListOfLayers::Contains(const TLayer* layer) const {
    if (layer == nullptr) {
        return false;
    }
    for (const TLayer* linked = Front; linked != nullptr; linked = linked->Next) {
        if (linked == layer) {
            return true;
        }
    }
    return false;
}

std::int32_t TListOfLayers::LayerCount() const {
    std::int32_t count = 0;
    for (const TLayer* layer = Front; layer != nullptr; layer = layer->Next) {
        ++count;
    }
    return count;
}

bool TListOfLayers::HasConsistentLinks() const {
    if ((Front == nullptr) != (Back == nullptr)) {
        return false;
    }
    if (Front == nullptr) {
        return true;
    }
    if (Front->Prev != nullptr || Back->Next != nullptr) {
        return false;
    }
    const TLayer* layer = Front;
    while (layer->Next != nullptr) {
        if (layer->Next->Prev != layer) {
            return false;
        }
        layer = layer->Next;
    }
    return layer == Back;
}

void TListOfLayers::Unlink(TLayer* layer) {
    if (layer->Prev != nullptr) {
        layer->Prev->Next = layer->Next;
    } else {
        Front = layer->Next;
    }
    if (layer->Next != nullptr) {
        layer->Next->Prev = layer->Prev;
    } else {
        Back = layer->Prev;
    }
    layer->Next = nullptr;
    layer->Prev = nullptr;
}

void TListOfLayers::LinkAtFront(TLayer* layer) {
    layer->Prev = nullptr;
    layer->Next = Front;
    if (Front != nullptr) {
        Front->Prev = layer;
    } else {
        Back = layer;
    }
    Front = layer;
}

void TListOfLayers::FreeLayer(TLayer* layer) {
    if (OnLayerFreed) {
        OnLayerFreed(layer);
    }
    delete layer;
}

void TListOfLayers::checkLinks() const {
    // A full walk: lists hold tens of layers, and only debug builds pay for it.
    assert(HasConsistentLinks());
}
