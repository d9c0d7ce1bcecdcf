// SPDX-License-Identifier: GPL-3.0-or-later
// The window's surface made ready while the window is being mapped, on a real X display: the
// surface has the window's size at once, holds what a fresh one holds, and the first paint
// shows on the screen as it would without it; once painted, the surface is left alone.
#include "app/SurfaceWarmUp.h"
#include "platform/UsableCores.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QColor kPainted(40, 160, 90);

class TSolidWindow : public QWidget {
public:
    TSolidWindow() {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(320, 240);
    }
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), kPainted);
        ++Paints;
    }
};

// The window's pixels as the X server shows them.
QImage OnScreen(const QWidget& window) {
    return window.screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height()).toImage();
}

bool ShowsOnly(const QImage& shot, const QColor& colour) {
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y).rgb() != colour.rgb()) {
                return false;
            }
        }
    }
    return !shot.isNull();
}

} // namespace

TEST(SurfaceWarmUp, MakesTheSurfaceBeforeTheFirstPaintWhichStillShowsWhole) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (UsableCores() == 1) {
        GTEST_SKIP() << "on one core the paint makes the surface itself";
    }
    TSolidWindow window;
    window.show();
    WarmUpWindowSurface(window);
    EXPECT_EQ(window.Paints, 0);
    QBackingStore& store = *window.backingStore();
    ASSERT_EQ(store.size(), window.size());
    ASSERT_EQ(store.paintDevice()->devType(), QInternal::Image);
    const QImage& surface = *static_cast<const QImage*>(store.paintDevice());
    ASSERT_GE(surface.width(), window.width());
    ASSERT_GE(surface.height(), window.height());
    const std::uint8_t* bits = surface.constBits();
    EXPECT_TRUE(std::all_of(bits, bits + surface.sizeInBytes(), [](std::uint8_t byte) { return byte == 0; }));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Paints > 0 && ShowsOnly(OnScreen(window), kPainted); }));

    // Asked again after the paint, it keeps what the paint put there: the toolkit puts only
    // the parts it repaints on the screen, so the surface must stay whole.
    WarmUpWindowSurface(window);
    const QImage& painted = *static_cast<const QImage*>(store.paintDevice());
    EXPECT_EQ(painted.pixelColor(painted.width() / 2, painted.height() / 2).rgb(), kPainted.rgb());
}
