// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FramePacer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <utility>

TFramePacer::TFramePacer(const QWidget& window, std::function<void(const QRect&)> release)
    : window_(window), release_(std::move(release)) {
    frameEnd_.setSingleShot(true);
    frameEnd_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameEnd_, &QTimer::timeout, [this] { ReleaseWaitingArea(); });
}

void TFramePacer::SetPacing(TClock clock, std::optional<std::chrono::nanoseconds> frame) {
    clock_ = std::move(clock);
    frameInterval_ = frame;
}

bool TFramePacer::Hold(const QRect& area) {
    const std::chrono::steady_clock::time_point now = clock_();
    if (!waiting_.isEmpty()) {
        waiting_ |= area;
        if (now >= waitingUntil_) {
            ReleaseWaitingArea();
        }
        return true;
    }
    const std::chrono::nanoseconds frame = FrameInterval();
    if (!lastPaint_ || now - *lastPaint_ >= frame) {
        return false;
    }
    waiting_ = area;
    waitingUntil_ = *lastPaint_ + frame;
    frameEnd_.start(std::chrono::ceil<std::chrono::milliseconds>(waitingUntil_ - now));
    return true;
}

void TFramePacer::Forget() {
    frameEnd_.stop();
    waiting_ = QRect();
}

std::chrono::nanoseconds TFramePacer::FrameInterval() const {
    if (frameInterval_) {
        return *frameInterval_;
    }
    // A screen that reports no refresh rate is taken to refresh at 60 Hz.
    const QScreen* screen = window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
    const double rate = screen->refreshRate();
    return std::chrono::nanoseconds(std::llround(1e9 / (rate >= 1.0 ? rate : 60.0)));
}

void TFramePacer::ReleaseWaitingArea() {
    frameEnd_.stop();
    const QRect area = std::exchange(waiting_, QRect());
    if (!area.isEmpty()) {
        release_(area);
    }
}
