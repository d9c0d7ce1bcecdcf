// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyboardView.h"

#include "dialogs/FocusRing.h"
#include "pointer/PointerTracker.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The name shows as long as a balloon of a rested-on item does.
constexpr int kFocusHintMs = (kHintHideTick - kHintShowTick) * 200;

} // namespace

std::optional<TPlayKey> PlayKeyOf(const QKeyEvent& event) {
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return std::nullopt;
    }
    const bool repeated = event.isAutoRepeat();
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return TPlayKey::Tab;
    case Qt::Key_Left:
        return TPlayKey::Left;
    case Qt::Key_Right:
        return TPlayKey::Right;
    case Qt::Key_Up:
        return TPlayKey::Up;
    case Qt::Key_Down:
        return TPlayKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return repeated ? std::nullopt : std::optional(TPlayKey::Enter);
    case Qt::Key_Space:
        return repeated ? std::nullopt : std::optional(TPlayKey::Space);
    case Qt::Key_Escape:
        return repeated ? std::nullopt : std::optional(TPlayKey::Escape);
    case Qt::Key_Delete:
        return repeated ? std::nullopt : std::optional(TPlayKey::Delete);
    default:
        return std::nullopt;
    }
}

TKeyboardView::TKeyboardView(TGame& game, TGamePointer& pointer, TShell& host, QWidget& window, THintsAndSounds& hints,
                             const TDevicePixels& device)
    : game_(game), host_(host), window_(window), hints_(hints), device_(device), carrier_(game, pointer, host),
      play_(game, carrier_, host) {
    hintEnd_.setSingleShot(true);
    hintEnd_.setInterval(kFocusHintMs);
    QObject::connect(&hintEnd_, &QTimer::timeout, &window_, [this] { hints_.ReleaseHintBalloon(); });
}

bool TKeyboardView::KeyPress(const QKeyEvent& event) {
    const std::optional<TPlayKey> key = PlayKeyOf(event);
    if (!key) {
        return false;
    }
    const bool shift = event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
    const bool taken = play_.KeyDown(*key, shift);
    if (taken) {
        AfterPlay();
    }
    return taken;
}

bool TKeyboardView::FocusLayer(const TLayer* layer) {
    const bool moved = play_.FocusLayer(layer);
    AfterPlay();
    return moved;
}

void TKeyboardView::AfterPlay() {
    Refresh();
    if (play_.TakeNamingDue()) {
        NameFocusedItem();
        if (OnFocusMoved) {
            OnFocusMoved();
        }
    }
}

void TKeyboardView::MousePress(TPoint at) {
    const bool shown = play_.Focus().Visible();
    play_.PointerPressed();
    if (shown) {
        hintEnd_.stop();
        hints_.ReleaseHintBalloon();
    }
    carrier_.Press(at);
    Refresh();
}

void TKeyboardView::MouseMove(TPoint at, bool leftHeld) {
    // The pointer's hover names what it rests on from now on: the focus's name goes, so its
    // timer cannot take a balloon of the pointer's away early.
    if (hintEnd_.isActive()) {
        hintEnd_.stop();
        hints_.ReleaseHintBalloon();
    }
    // A move changes no list of parts, and the press before it took the ring away.
    carrier_.Move(at, leftHeld);
}

void TKeyboardView::MouseRelease(TPoint at, bool leftHeld) {
    carrier_.Release(at, leftHeld);
    Refresh();
}

void TKeyboardView::Refresh() {
    std::optional<TRect> ring = play_.RingRect();
    if (ring) {
        const std::int32_t outset =
            static_cast<std::int32_t>(std::ceil((RingOutset() + 1) * std::max(1.0, device_.Ratio)));
        ring = TRect{ring->Left - outset, ring->Top - outset, ring->Right + outset, ring->Bottom + outset};
    }
    if (ring != ringDrawn_) {
        if (ringDrawn_) {
            host_.Invalidate(ringDrawn_);
        }
        if (ring) {
            host_.Invalidate(ring);
        }
        ringDrawn_ = ring;
    }
    if (OnSceneChanged) {
        OnSceneChanged();
    }
}

QRect TKeyboardView::ScreenRect(const TLayer& layer) const {
    const QRect device(layer.Left, layer.Top, layer.Width, layer.Height);
    const QRect logical = device_.ToLogical(device.translated(device_.Offset));
    return QRect(window_.mapToGlobal(logical.topLeft()), logical.size());
}

std::optional<QRect> TKeyboardView::RingArea() const {
    const std::optional<TRect> item = play_.RingRect();
    if (!item) {
        return std::nullopt;
    }
    const QRect device(QPoint(item->Left, item->Top), QPoint(item->Right - 1, item->Bottom - 1));
    return device_.ToLogical(device.translated(device_.Offset));
}

void TKeyboardView::PaintRing(QPainter& painter, const QRect& area) const {
    const std::optional<QRect> ring = RingArea();
    if (!ring || !ring->adjusted(-RingOutset(), -RingOutset(), RingOutset(), RingOutset()).intersects(area)) {
        return;
    }
    PaintFocusRing(painter, *ring, RingWidth());
}

int TKeyboardView::RingWidth() const {
    // As wide beside the parts as the balloon's frame and text are: grown with the game's zoom.
    return std::max(1, static_cast<int>(std::lround(hints_.Zoom())));
}

void TKeyboardView::NameFocusedItem() {
    const std::optional<TFocusItem> item = play_.Focus().Current();
    hintEnd_.stop();
    hints_.ReleaseHintBalloon();
    const std::optional<QRect> ring = RingArea();
    if (!item || !ring) {
        return;
    }
    // Below the ring's middle, as below an arrow pointer resting there.
    const QPoint anchor = window_.mapToGlobal(QPoint(ring->center().x(), ring->bottom() + RingOutset()));
    hints_.ShowKindFeedbackAt(PartKindOf(game_, *item->Layer), game_.Settings, anchor);
    hintEnd_.start();
}
