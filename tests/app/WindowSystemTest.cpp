// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DevicePixels.h"
#include "app/WindowSystemChoice.h"
#include "platform/qt/TranslucentShape.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// The platform the game asks the toolkit for in each environment a desktop gives it.
TEST(ChosenWindowSystem, WaylandWhereTheDesktopNamesItX11WhereOnlyAnXServerIs) {
    struct Case {
        TWindowSystemEnvironment environment;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        // Named by the user or the desktop: as named.
        {{"xcb", ":0", "wayland-0", "wayland"}, std::nullopt},
        {{"wayland", ":0", nullptr, "x11"}, std::nullopt},
        // A Wayland session, with or without an X server beside it.
        {{nullptr, ":0", "wayland-0", "wayland"}, "wayland;xcb"},
        {{"", ":0", "wayland-0", nullptr}, "wayland;xcb"},
        {{nullptr, nullptr, "wayland-0", nullptr}, "wayland;xcb"},
        {{nullptr, nullptr, nullptr, "wayland"}, "wayland;xcb"},
        // An X session, also one with a compositor named in it (a nested one).
        {{nullptr, ":0", nullptr, nullptr}, "xcb"},
        {{nullptr, ":0", "", "x11"}, "xcb"},
        {{nullptr, ":0", "wayland-1", "x11"}, "xcb"},
        // No display at all: the toolkit's own choice.
        {{nullptr, nullptr, nullptr, nullptr}, std::nullopt},
        {{nullptr, "", "", "tty"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const TWindowSystemEnvironment& e = c.environment;
        EXPECT_EQ(ChosenWindowSystem(e), c.chosen)
            << (e.Platform ? e.Platform : "-") << " " << (e.Display ? e.Display : "-") << " "
            << (e.WaylandDisplay ? e.WaylandDisplay : "-") << " " << (e.SessionType ? e.SessionType : "-");
    }
}

constexpr QRgb kPainted = 0xfff50000;

// A shape the way the game's window has one, in device pixels.
QRegion windowLikeShape(QSize device) {
    const QRegion whole(QRect(QPoint(0, 0), device));
    const QRegion stage = QRegion(QRect(5, 3, device.width() + 40, device.height() + 40), QRegion::Ellipse);
    return stage.intersected(whole).united(QRegion(device.width() * 3 / 4, 0, device.width() / 4, device.height()));
}

// Whether every logical pixel a device pixel overlaps is in the logical region.
bool onlyOverLogicalPixelsOf(const QRegion& logical, int x, int y, double ratio) {
    for (int ly = static_cast<int>(std::floor(y / ratio)); ly < std::ceil((y + 1) / ratio); ++ly) {
        for (int lx = static_cast<int>(std::floor(x / ratio)); lx < std::ceil((x + 1) / ratio); ++lx) {
            if (!logical.contains(QPoint(lx, ly))) {
                return false;
            }
        }
    }
    return true;
}

// Where the window is translucent, a paint leaves every device pixel outside the device shape
// transparent and every one inside the shape the window was given as painted, at whole and
// fractional ratios; where it is not, nothing changes.
TEST(TranslucentShape, ClearsEveryDevicePixelOutsideTheShapeAndNothingElse) {
    struct Case {
        double ratio;
        bool translucent;
    };
    for (const Case c :
         {Case{1.0, true}, Case{1.5, true}, Case{2.0, true}, Case{1.25, true}, Case{1.0, false}, Case{2.0, false}}) {
        const QSize device(160, 120);
        const QRegion deviceShape = windowLikeShape(device);
        const QRegion logicalShape = c.ratio == 1.0 ? deviceShape : LogicalPixelsInside(deviceShape, c.ratio);
        QWidget window;
        const QSize logical(static_cast<int>(std::ceil(device.width() / c.ratio)),
                            static_cast<int>(std::ceil(device.height() / c.ratio)));
        window.setFixedSize(logical);
        platform::TTranslucentShape shape(window, c.translucent);
        EXPECT_EQ(shape.Active(), c.translucent);
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), c.translucent);
        shape.SetShape(logicalShape);

        QImage surface(device, QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(c.ratio);
        surface.fill(kPainted);
        {
            QPainter painter(&surface);
            // Painted in two parts, as two paints of the window would be.
            shape.ClearOutside(painter, QRect(0, 0, logical.width(), logical.height() / 2));
            shape.ClearOutside(painter, QRect(0, logical.height() / 2, logical.width(), logical.height()));
        }
        int wrong = 0;
        for (int y = 0; y < device.height(); ++y) {
            for (int x = 0; x < device.width(); ++x) {
                const QRgb pixel = surface.pixel(x, y);
                if (!c.translucent) {
                    wrong += pixel != kPainted;
                } else if (!deviceShape.contains(QPoint(x, y))) {
                    wrong += qAlpha(pixel) != 0;
                } else if (onlyOverLogicalPixelsOf(logicalShape, x, y, c.ratio)) {
                    wrong += pixel != kPainted;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "ratio " << c.ratio << (c.translucent ? " translucent" : " masked");
    }
}

// Without a shape (full screen) every pixel stays as painted.
TEST(TranslucentShape, LeavesAWindowWithoutAShapeAsPainted) {
    QWidget window;
    window.setFixedSize(40, 30);
    platform::TTranslucentShape shape(window, true);
    shape.SetShape(QRegion());
    QImage surface(40, 30, QImage::Format_ARGB32_Premultiplied);
    surface.fill(kPainted);
    {
        QPainter painter(&surface);
        shape.ClearOutside(painter, window.rect());
    }
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            ASSERT_EQ(surface.pixel(x, y), kPainted) << x << "," << y;
        }
    }
}

} // namespace
