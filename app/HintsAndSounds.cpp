// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HintsAndSounds.h"

#include "app/core/HintTexts.h"
#include "platform/Resources.h"
#include "platform/qt/ScreenArea.h"
#include "platform/qt/WindowSystem.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int kBalloonMaxTextWidth = 400;
constexpr int kMeasureHeight = 100000;
constexpr int kBalloonLeftOfPointer = 16;
constexpr int kBelowPointingHand = 23;
constexpr int kBelowOtherPointers = 7;
constexpr int kBalloonFrame = 1;
constexpr int kBalloonMargin = 2;

int zoomed(int pixels, double zoom) {
    return static_cast<int>(std::lround(pixels * zoom));
}

bool pointingHandShown(const QWidget* owner) {
    return owner != nullptr && owner->cursor().shape() == Qt::PointingHandCursor;
}

} // namespace

QRect HintBalloonRect(QSize measured, QPoint pointer, bool pointingHand, double zoom) {
    const int below = zoomed(pointingHand ? kBelowPointingHand : kBelowOtherPointers, zoom);
    return QRect(QPoint(pointer.x() - zoomed(kBalloonLeftOfPointer, zoom), pointer.y() + below), measured);
}

THintsAndSounds::THintsAndSounds(QWidget* owner) : owner_(owner) {}

THintsAndSounds::~THintsAndSounds() = default;

void THintsAndSounds::ShowLayerFeedback(const TLayer& layer, const TSettings& settings) {
    ShowKindFeedbackAt(layer.Kind, settings, std::nullopt);
}

void THintsAndSounds::ShowKindFeedbackAt(std::int32_t kind, const TSettings& settings, std::optional<QPoint> anchor) {
    if (settings.ShowHints) {
        const std::string text = GetHintText(kind);
        if (!text.empty()) {
            ShowHintBalloon(text, anchor);
        }
    }
    if (settings.PlaySounds) {
        const std::string sound = GetSoundName(kind);
        if (!sound.empty()) {
            PlayResourceSound(sound);
        }
    }
}

void THintsAndSounds::ShowHintBalloon(const std::string& text, std::optional<QPoint> anchor) {
    if (!balloon_) {
        // The pointer passes through the balloon, so moves below the pointer still reach the
        // window under it.
        balloon_ = std::make_unique<QLabel>(owner_, Qt::ToolTip | Qt::WindowTransparentForInput);
        balloon_->setWordWrap(true);
        balloon_->setFrameShape(QFrame::Box);
        balloon_->setLineWidth(zoomed(kBalloonFrame, zoom_));
        balloon_->setMargin(zoomed(kBalloonMargin, zoom_));
        if (zoom_ != 1.0) {
            QFont font = balloon_->font();
            if (font.pointSizeF() > 0) {
                font.setPointSizeF(font.pointSizeF() * zoom_);
            } else {
                font.setPixelSize(zoomed(font.pixelSize(), zoom_));
            }
            balloon_->setFont(font);
        }
        // A framed label indents its text by default, which would wrap a text measured for
        // exactly this width onto a second, hidden line.
        balloon_->setIndent(0);
        balloon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
        balloon_->setPalette(palette);
        balloon_->setAutoFillBackground(true);
    }
    const QString label = QString::fromStdString(text);
    balloon_->setText(label);
    const QFontMetrics metrics(balloon_->font());
    const QRect textRect = metrics.boundingRect(QRect(0, 0, zoomed(kBalloonMaxTextWidth, zoom_), kMeasureHeight),
                                                Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label);
    const int border = 2 * (balloon_->lineWidth() + balloon_->margin());
    const QSize measured(textRect.width() + border, textRect.height() + border);
    const QPoint pointer = anchor.value_or(QCursor::pos());
    const bool pointingHand = !anchor && pointingHandShown(owner_);
    const QRect wanted = HintBalloonRect(measured, pointer, pointingHand, zoom_);
    // Near an edge of the screen the balloon is moved in, whole and at its size, rather than
    // have a part of its text run off the screen. A compositor does that itself for the popup it
    // places beside the window; the pointer's position there is relative to the window, so the
    // screen's area says nothing about it.
    balloon_->setGeometry(platform::CompositorPlacesWindows() ? wanted : MovedInside(wanted, AvailableAreaAt(pointer)));
    balloon_->show();
}

void THintsAndSounds::ReleaseHintBalloon() {
    balloon_.reset();
}

void THintsAndSounds::PlayResourceSound(const std::string& name) {
    lastSound_ = name;
    const auto bytes = platform::findResource(name);
    if (!bytes) {
        return;
    }
    // A file the player cannot play is as silent as a missing one.
    player_.Play(*bytes);
}
