// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/GraphicsEx.h"

#include <cassert>
#include <new>

namespace {

constexpr std::int32_t kWidthMultiple = 4;
constexpr std::int32_t kBytesPerPixel = 3;

} // namespace

TGraphicsEx::TGraphicsEx(std::int32_t width, std::int32_t height) {
    assert(width % kWidthMultiple == 0 && "a screen buffer's rows must be whole 32-bit words");
    Picter = CreatePicter(width, height, 0);
    if (Picter == nullptr) {
        throw std::bad_alloc();
    }
    BitmapInfo = TopDownHeader(*Picter);
}

TGraphicsEx::~TGraphicsEx() {
    FreePicter(Picter);
}

void TGraphicsEx::Show(TDeviceContext& context) const {
    context.drawBgr24(Picter->Bits, Picter->Width, Picter->Height, Picter->Width * kBytesPerPixel);
}
