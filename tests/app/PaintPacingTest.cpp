// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include <QBackingStore>
#include <QElapsedTimer>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;

// A drag of the first palette item, paced by a clock the test holds still: every move then
// comes within one frame of the paint before it, however long the test takes.
class PaintPacing : public GameFixture {
protected:
    // One frame is longer than any test runs, so no frame ends unless the test moves the clock.
    static constexpr std::chrono::nanoseconds kLongFrame = std::chrono::hours(1);

    void Start(bool fullScreen, std::optional<std::chrono::nanoseconds> frame) {
        StartOn(1024, 768);
        form->SetFullScreen(fullScreen);
        form->SetPaintPacing([this] { return now; }, frame);
        QApplication::processEvents();
    }

    // The window point over a buffer pixel (one device pixel per logical pixel here).
    QPoint windowPoint(QPoint buffer) const { return buffer + form->DevicePixels().Offset; }

    // Presses on the palette item and lets the whole-window paint of the pick-up happen.
    QPoint pickUp() {
        const auto on = pointOn(*scene().PaletteLayers->Front);
        EXPECT_TRUE(on.has_value());
        press(windowPoint(*on));
        QApplication::processEvents();
        return windowPoint(*on);
    }

    // Moves the dragged part step by step, the event loop running after each move as it does
    // between the window system's events.
    QPoint dragSteps(QPoint from, int steps) {
        QPoint at = from;
        for (int i = 0; i < steps; ++i) {
            at += QPoint(-7, 5);
            dragTo(at);
            QApplication::processEvents();
        }
        return at;
    }

    // What the window has painted so far: its backing store, which a paint does not touch
    // outside the area it paints.
    QImage shown() const {
        QPaintDevice* device = form->backingStore()->paintDevice();
        EXPECT_EQ(device->devType(), QInternal::Image);
        return static_cast<QImage*>(device)->copy();
    }

    std::chrono::steady_clock::time_point now{};
};

TEST_F(PaintPacing, MovesWithinOneFrameArePaintedOnceWithThePicturePaintedPerMove) {
    constexpr int kMoves = 12;
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        // Painted at every move: what the screen must show at the end.
        Start(fullScreen, 0ns);
        QPoint at = dragSteps(pickUp(), kMoves);
        dragTo(at + QPoint(1, 1));
        QApplication::processEvents();
        const QImage perMove = shown();

        Start(fullScreen, kLongFrame);
        const QPoint from = pickUp();
        const QImage atPickUp = shown();
        const int before = form->CompositionCount();
        at = dragSteps(from, kMoves);
        EXPECT_EQ(form->CompositionCount(), before) << "no move is painted within the frame";
        // The frame ends; the next move paints everything the moves changed, once.
        now += kLongFrame;
        dragTo(at + QPoint(1, 1));
        QApplication::processEvents();
        EXPECT_EQ(form->CompositionCount(), before + 1);
        EXPECT_TRUE(shown() == perMove);
        EXPECT_FALSE(shown() == atPickUp);
    }
}

TEST_F(PaintPacing, AHeldBackAreaIsPaintedWhenTheFrameEnds) {
    Start(false, 0ns);
    dragSteps(pickUp(), 3);
    const QImage perMove = shown();

    // The clock stands still, so the moves are held back until the frame timer fires.
    Start(false, 20ms);
    dragSteps(pickUp(), 3);
    EXPECT_TRUE(form->PaintWaiting());
    EXPECT_TRUE(form->PaintTimerRunning());
    QElapsedTimer waited;
    waited.start();
    while (form->PaintWaiting() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QApplication::processEvents();
    EXPECT_FALSE(form->PaintWaiting());
    EXPECT_FALSE(form->PaintTimerRunning()) << "the timer runs only while a paint waits";
    EXPECT_TRUE(shown() == perMove);
}

TEST_F(PaintPacing, WhatEndsOrInterruptsADragLeavesNothingUnpainted) {
    struct Case {
        const char* name;
        std::function<void(QPoint at)> then;
        bool compareShown;
    };
    const Case cases[] = {
        {"release", [this](QPoint at) { release(at); }, true},
        {"undo key", [this](QPoint) { key(Qt::Key_Z, Qt::ControlModifier); }, true},
        {"forced repaint", [this](QPoint) { form->RepaintNow(); }, true},
        // Another area is painted while the moves wait, and composes them with it: the paint
        // that shows them later has nothing left to compose.
        {"other area painted first",
         [this](QPoint) {
             const QPoint corner(form->DeviceShape().boundingRect().right() - 25, 5);
             form->repaint(QRect(windowPoint(corner), QSize(20, 10)));
             form->RepaintNow();
         },
         true},
        {"close", [this](QPoint) { form->close(); }, false},
    };
    for (const bool fullScreen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fullScreen ? ", full screen" : ", window"));
            Start(fullScreen, 0ns);
            c.then(dragSteps(pickUp(), 4));
            QApplication::processEvents();
            const QImage perMove = shown();

            Start(fullScreen, kLongFrame);
            const QPoint at = dragSteps(pickUp(), 4);
            ASSERT_TRUE(form->PaintWaiting());
            c.then(at);
            QApplication::processEvents();
            EXPECT_FALSE(form->PaintWaiting());
            EXPECT_FALSE(form->PaintTimerRunning());
            if (c.compareShown) {
                EXPECT_TRUE(shown() == perMove);
            }
        }
    }
}

} // namespace
