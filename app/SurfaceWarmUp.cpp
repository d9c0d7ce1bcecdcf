// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SurfaceWarmUp.h"

#include "graphics/RowBands.h"
#include "platform/UsableCores.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <cstddef>
#include <cstring>

namespace {

// A band this small already costs about as much to hand to a thread as to fault in.
constexpr std::int32_t kMinWarmUpBandRows = 64;

} // namespace

void WarmUpWindowSurface(QWidget& window) {
    // Only the X11 surface exists, and is kept, outside a paint. On one core there is no thread
    // to share the faults with, and the paint takes them as fast as this would.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || UsableCores() == 1) {
        return;
    }
    QBackingStore* store = window.backingStore();
    if (store == nullptr) {
        return;
    }
    // A surface of this size is there already, and may hold what a paint put there.
    if (store->size() == window.size()) {
        return;
    }
    // The size the first paint would give it.
    store->resize(window.size());
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return;
    }
    QImage& surface = *static_cast<QImage*>(device);
    if (surface.isNull()) {
        return;
    }
    std::uint8_t* bits = surface.bits();
    const std::size_t bytesPerRow = static_cast<std::size_t>(surface.bytesPerLine());
    ForEachRowBand(surface.height(), RowBandCount(surface.height(), kMinWarmUpBandRows),
                   [&](std::int32_t, TRowBand band) {
                       std::memset(bits + band.Top * bytesPerRow, 0, (band.Bottom - band.Top) * bytesPerRow);
                   });
}
