// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/GraphicsEx.h"

#include <cassert>
#include <new>

namespace {

constexpr std::int32_t kWidthMultiple = 4;

} // namespace

TGraphicsEx::TGraphicsEx(std::int32_t width, std::int32_t height) {
    assert(width % kWidthMultiple == 0 && "a screen buffer's rows must be whole 32-bit words");
    Picter.reset(CreatePicter(width, height, 0));
    if (!Picter) {
        throw std::bad_alloc();
    }
}

void TGraphicsEx::Show(TDeviceContext& context) const {
    context.drawBgr24(Picter->Bits, Picter->Width, Picter->Height,
                      static_cast<std::int32_t>(Picter->Width * kBytesPerPixel));
}
