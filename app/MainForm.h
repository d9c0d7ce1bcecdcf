// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DevicePixels.h"
#include "app/FileCommands.h"
#include "app/HintsAndSounds.h"
#include "app/KeyboardView.h"
#include "app/core/CommandHost.h"
#include "app/core/Commands.h"
#include "app/core/GamePointer.h"
#include "app/core/GameState.h"
#include "app/core/WindowComposer.h"
#include "pointer/PointerHost.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

// The game's one window: borderless, shaped like the rainbow over the stage plus the palette
// column and the toolbar strip, its face copied from the screen buffer. It turns the toolkit's
// events into the pointer tracker's and the commands' calls and does what they ask of a window.
class TMainForm : public QWidget, public TPointerHost, public TCommandHost, public TLayerFeedback {
    Q_OBJECT
public:
    explicit TMainForm(TGame& game);
    ~TMainForm() override;

    TGame& Game() { return game_; }
    THintsAndSounds& Hints() { return hints_; }
    TGamePointer& Pointer() { return pointer_; }
    // Keyboard play and click to carry over the window's pointer.
    TKeyboardView& Keyboard() { return keyboard_; }

    // Handlers named as in the game's design; the Qt events call them.
    void FormCreate();
    void FormShow();
    void FormKeyDown(const QKeyEvent& event);
    void FormMouseDown(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void FormMouseMove(Qt::MouseButtons held, int x, int y);
    void FormMouseUp(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void mainTimerTimer();

    // Full screen on or off: the pictures are made again for the new zoom when it changes,
    // and the window returns to the place it had.
    void SetFullScreen(bool on);
    bool FullScreen() const { return game_.Window.FullScreen; }
    // Where the screen buffer's pixels stand in the window.
    const TDevicePixels& DevicePixels() const { return device_; }
    // The window's shape in the screen buffer's device pixels.
    const QRegion& DeviceShape() const { return deviceShape_; }

    bool HoverTimerActive() const { return mainTimer_.isActive(); }
    // How many paints recomposed the picture, for tests and measurements.
    int CompositionCount() const { return compositions_; }
    // The clock and the frame interval the paints are paced by: the steady clock and the
    // screen's refresh interval unless a test gives others (a zero interval paints at once).
    using TPaintClock = std::function<std::chrono::steady_clock::time_point()>;
    void SetPaintPacing(TPaintClock clock, std::optional<std::chrono::nanoseconds> frame);
    // Whether an invalidated area waits for the end of the displayed frame.
    bool PaintWaiting() const { return !waiting_.isEmpty(); }

    // TPointerHost and TCommandHost
    void Invalidate(const std::optional<TRect>& area) override;
    void ShowPointer(TPointerShape shape) override;
    void StartHoverTimer() override { mainTimer_.start(); }
    void StopHoverTimer() override { mainTimer_.stop(); }
    TPoint PointerPosition() const override;
    TPoint WindowPosition() const override;
    void MoveWindowBy(std::int32_t dx, std::int32_t dy) override;
    void ActivateLayer(TLayer& layer) override;
    void RepaintNow() override;
    void SettlePointer() override;
    void CloseWindow() override;
    void SaveToFile() override;
    void OpenFromFile() override;
    void PrintPicture() override;
    void ShowOptions() override;
    void ShowHelp() override;
    void ShowAbout() override;
    void CopyPicture() override;
    void ToggleFullScreen() override { SetFullScreen(!FullScreen()); }
    bool MayLosePicture(TPictureLoss loss) override;
    // TLayerFeedback
    void ShowLayerFeedback(const TLayer& layer) override;
    void ReleaseHintBalloon() override;
    void SayName(const TLayer& item) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tab and Shift+Tab are play keys: the window has no child widgets to take them.
    bool focusNextPrevChild(bool /*next*/) override { return false; }

private:
    // Holds back an area invalidated within a frame of the last paint, together with every area
    // invalidated after it, until the frame ends; true when the area was held back.
    bool HoldUntilFrameEnd(const QRect& logical);
    // Hands the held-back area to the toolkit's paint and forgets it.
    void ReleaseWaitingArea();
    std::chrono::nanoseconds FrameInterval() const;
    // The area a paint of this area recomposes: the held-back area too, which a later paint
    // only shows.
    QRect CompositionArea(const QRect& area) const { return waiting_.isEmpty() ? area : area.united(waiting_); }
    void WindowPaint(const QRect& area);
    void PaintAtDeviceScale(const QRect& area);
    void ApplyWindowShape();
    // Full screen, the calm fill in the part of an area (window device pixels) outside the
    // design area's shape.
    void FillAroundTheDesignArea(QPainter& painter, const QRect& windowDevice);
    // The window's size in device pixels, from the backdrop's size in the store.
    QSize DeviceWindowSize() const;
    // Sizes the window (and places it, full screen) for the store's scale.
    void LayOutWindow();
    QPoint CentredWindowPosition() const;
    // The screen buffer's pixel under a position of a mouse event.
    TPoint BufferPosition(QPointF logical) const;
    bool PlainPixels() const { return device_.Ratio == 1.0 && device_.Offset.isNull(); }
    // Reports the paint to the start-up probe; after the first one, makes what the first frame
    // could do without.
    void ReportFirstPaint();
    const QCursor& GrabHand();

    TGame& game_;
    THintsAndSounds hints_;
    TGamePointer pointer_;
    TKeyboardView keyboard_;
    TFileDialogs fileDialogs_;
    TWindowComposer composer_;
    QTimer mainTimer_;
    // Made on first use or just after the first frame, which does not show it.
    std::optional<QCursor> grabHand_;
    // A strip of the painted area in the backing store's pixel format, kept between paints.
    QImage paintScratch_;
    bool shown_ = false;
    bool firstPaintReported_ = false;
    TDevicePixels device_;
    QRegion deviceShape_;
    // Full screen, the window's device pixels outside the shape, made for the window's device
    // rectangle fillFor_.
    QRegion fullScreenFill_;
    QRect fillFor_;
    // Where the window stood before it went full screen.
    std::optional<QPoint> windowedPosition_;
    int compositions_ = 0;
    // What was invalidated since the last paint (logical pixels), for RepaintNow.
    QRect invalidated_;
    // Paints come at most once per displayed frame: moves arrive faster than the screen
    // refreshes, and each paint costs the toolkit and the X server as much as a whole move.
    QTimer frameEnd_;
    QRect waiting_;
    std::chrono::steady_clock::time_point waitingUntil_;
    std::optional<std::chrono::steady_clock::time_point> lastPaint_;
    TPaintClock paintClock_ = [] { return std::chrono::steady_clock::now(); };
    std::optional<std::chrono::nanoseconds> frameInterval_;
};

// Runs a command of the window's game with the window as its host.
inline void RunCommand(TMainForm& form, std::int32_t command, TLayer* layer) {
    RunCommand(form.Game(), form, command, layer);
}
