// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Paints come at most once per displayed frame: pointer moves arrive faster than the screen
// refreshes (a mouse reports 500 to 1000 times a second), and each paint costs the toolkit and
// the display server as much as a whole move. An area invalidated within a frame of the last
// paint is held back, together with every area invalidated after it, until the frame ends;
// then it is handed to the release function, which asks the toolkit to paint it.
class TFramePacer {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    // The frame is the refresh interval of the window's screen unless SetPacing gives another.
    TFramePacer(const QWidget& window, std::function<void(const QRect&)> release);
    TFramePacer(const TFramePacer&) = delete;
    TFramePacer& operator=(const TFramePacer&) = delete;

    // The clock and the frame interval the paints are paced by: the steady clock and the
    // screen's refresh interval unless a test gives others (a zero interval paints at once).
    void SetPacing(TClock clock, std::optional<std::chrono::nanoseconds> frame);

    // Holds back an area (logical pixels) invalidated within a frame of the last paint; true
    // when it was held back. A frame end that came and went without its timer (a busy event
    // loop) releases what was held back here.
    bool Hold(const QRect& area);
    // A paint starts now.
    void Painted() { lastPaint_ = clock_(); }
    // The area held back until the frame ends; empty when nothing waits.
    const QRect& Waiting() const { return waiting_; }
    // Whether the frame end's timer runs: only while an area waits for it.
    bool FrameEndRunning() const { return frameEnd_.isActive(); }
    // The frame end's timer stops; what waits stays until Forget.
    void StopFrameEnd() { frameEnd_.stop(); }
    // Nothing waits any more: a paint of the whole window, or one now, takes it with it.
    void Forget();

private:
    std::chrono::nanoseconds FrameInterval() const;
    // Hands the held-back area to the release function and forgets it.
    void ReleaseWaitingArea();

    const QWidget& window_;
    std::function<void(const QRect&)> release_;
    QTimer frameEnd_;
    QRect waiting_;
    std::chrono::steady_clock::time_point waitingUntil_;
    std::optional<std::chrono::steady_clock::time_point> lastPaint_;
    TClock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::optional<std::chrono::nanoseconds> frameInterval_;
};
