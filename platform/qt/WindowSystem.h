// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

// True on a Wayland compositor. A window there can neither place nor move itself, the
// compositor places every new window, and a window's mask only limits where it takes input:
// it does not cut the window's picture.
inline bool CompositorPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Where a window's client area begins in the toolkit's screen coordinates, the ones the pointer
// is given in. A compositor never tells a window where it is: the toolkit there gives the
// pointer relative to the window, which may be at some other place than the one it was asked
// for. Elsewhere it is the window's position, as it was asked for.
inline QPoint WindowOrigin(const QWidget& window) {
    return CompositorPlacesWindows() ? window.mapToGlobal(QPoint(0, 0)) : window.pos();
}

// Where the compositor places windows, makes the top-level window a transient child of the
// owner's window, so that it opens over the owner; a widget made with a parent is one already.
// Elsewhere it does nothing: an X window manager stacks and lists a transient window
// differently, and the program places its windows itself there.
inline void OpenAsChildOf(QWidget& window, const QWidget* owner) {
    if (!CompositorPlacesWindows() || owner == nullptr || owner->window()->windowHandle() == nullptr) {
        return;
    }
    window.winId();
    if (QWindow* handle = window.windowHandle()) {
        handle->setTransientParent(owner->window()->windowHandle());
    }
}

// Where the compositor moves windows, hands it the drag of the window that the pressed button
// began, and returns true; the compositor then follows the pointer until the button is let go,
// and no release reaches the window. False where the program moves its windows itself.
inline bool StartCompositorMove(QWidget& window) {
    if (!CompositorPlacesWindows()) {
        return false;
    }
    QWindow* handle = window.window()->windowHandle();
    // A compositor that refuses the move (no button held) leaves the window where it is.
    if (handle != nullptr) {
        handle->startSystemMove();
    }
    return true;
}

// On a compositor, paints the window again whenever the compositor answers a change of the
// window's state (full screen and back). The compositor applies the state with the first frame
// the window commits after that answer, and a window with nothing new to paint would stay as it
// was until something changed on it. Elsewhere it does nothing. Call once the window exists.
inline void PaintOnCompositorAnswers(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!CompositorPlacesWindows() || handle == nullptr) {
        return;
    }
    class TPaintOnAnswers : public QObject {
    public:
        TPaintOnAnswers(QWidget& window, QWindow& handle) : QObject(&handle), window_(window) {
            handle.installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override {
            // The toolkit's own state changes arrive at once; the compositor's answers come as
            // spontaneous ones. The paint is asked for once the answer has been taken in.
            if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
                QMetaObject::invokeMethod(
                    &window_, [window = &window_] { window->update(); }, Qt::QueuedConnection);
            }
            return false;
        }

    private:
        QWidget& window_;
    };
    new TPaintOnAnswers(window, *handle);
}

} // namespace platform
