// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

namespace platform {

// A shaped top-level window where the window system does not cut the window's picture to its
// mask (a Wayland compositor): the window is made translucent, and every paint leaves what lies
// outside the shape fully transparent, so the desktop shows there. The mask itself still makes
// the shape the window's input region, so clicks there reach what is behind. Where the window
// system cuts the window to its mask (X11), it does nothing at all, and the window's pixels stay
// exactly as they were.
class TTranslucentShape {
public:
    // Made before the window is first shown: the window's surface gets its alpha channel then.
    // Translucent where the window system does not cut windows to their masks, unless told.
    explicit TTranslucentShape(QWidget& window);
    TTranslucentShape(QWidget& window, bool translucent);

    // Whether the window is translucent outside its shape.
    bool Active() const { return active_; }
    // The window's shape in its logical pixels, for the window's size now; an empty one (the
    // window covers the screen) leaves every pixel as painted.
    void SetShape(const QRegion& shape);
    // Clears what lies outside the shape in a painted area (logical pixels) to transparent. Called
    // at the end of the paint, with the painter the paint used.
    void ClearOutside(QPainter& painter, const QRect& area) const;

private:
    QWidget& window_;
    bool active_ = false;
    QRegion outside_;
};

} // namespace platform
