// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DevicePixels.h"
#include "app/FileCommands.h"
#include "app/FramePacer.h"
#include "app/HintsAndSounds.h"
#include "app/KeyboardView.h"
#include "app/core/Commands.h"
#include "app/core/GamePointer.h"
#include "app/core/GameState.h"
#include "app/core/Shell.h"
#include "app/core/WindowComposer.h"
#include "platform/qt/TranslucentShape.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <optional>

class QPainter;

// The game's one window, a view: borderless, shaped like the rainbow over the stage plus the
// palette column and the toolbar strip, its face copied from the screen buffer. The toolkit's
// events go to the game's pointer rules (TGamePointer), which run the commands themselves;
// what they ask of the toolkit comes back through TShell: pixels, the pointer's shape, the
// timer, the balloon and the dialogs.
class TMainForm : public QWidget, public TShell {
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
    // The clock and the frame interval the paints are paced by (TFramePacer::SetPacing).
    void SetPaintPacing(TFramePacer::TClock clock, std::optional<std::chrono::nanoseconds> frame) {
        pacer_.SetPacing(std::move(clock), frame);
    }
    // Whether an invalidated area waits for the end of the displayed frame.
    bool PaintWaiting() const { return !pacer_.Waiting().isEmpty(); }
    // Whether the paint pacing's timer runs.
    bool PaintTimerRunning() const { return pacer_.FrameEndRunning(); }
    // Makes the grab hand's cursor now, so its first use does not wait for it.
    void PrepareGrabHand() { GrabHand(); }
    // Composes the whole picture now where it waits to be composed, so that the first paint
    // only puts it on the screen: the start does it while the window system maps the window.
    void ComposePending();

    // TShell
    void Invalidate(const std::optional<TRect>& area) override;
    void ShowPointer(TPointerShape shape) override;
    void StartHoverTimer() override { mainTimer_.start(); }
    void StopHoverTimer() override { mainTimer_.stop(); }
    TPoint PointerPosition() const override;
    TPoint WindowPosition() const override;
    void MoveWindowBy(std::int32_t dx, std::int32_t dy) override;
    void RepaintNow() override;
    void ShowLayerFeedback(const TLayer& layer) override { hints_.ShowLayerFeedback(layer, game_.Settings); }
    void ReleaseHintBalloon() override { hints_.ReleaseHintBalloon(); }
    void CloseWindow() override { close(); }
    void SaveToFile() override { SaveCommand(game_, fileDialogs_); }
    void OpenFromFile() override { OpenCommand(game_, fileDialogs_, *this); }
    void PrintPicture() override { PrintCommand(game_, fileDialogs_); }
    void ShowOptions() override;
    void ShowHelp() override;
    void ShowAbout() override;
    void CopyPicture() override;
    void ToggleFullScreen() override { SetFullScreen(!FullScreen()); }
    bool MayLosePicture(TPictureLoss loss) override;
    void SayName(const TLayer& item) override;

signals:
    // The first paint has been made; sent once.
    void FirstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Tab and Shift+Tab are play keys: the window has no child widgets to take them.
    bool focusNextPrevChild(bool /*next*/) override { return false; }

private:
    // The area a paint of this area recomposes: the held-back area too, which a later paint
    // only shows.
    QRect CompositionArea(const QRect& area) const {
        return pacer_.Waiting().isEmpty() ? area : area.united(pacer_.Waiting());
    }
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
    // Reports the first paint to the start-up probe and to FirstFramePainted.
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
    // A strip of the painted area in the window surface's pixel format, kept between paints.
    QImage paintScratch_;
    bool shown_ = false;
    bool firstPaintReported_ = false;
    TDevicePixels device_;
    QRegion deviceShape_;
    // Where the window system does not cut the window to its mask, the cut-away part is painted
    // transparent instead.
    platform::TTranslucentShape translucentShape_;
    // Full screen, the window's device pixels outside the shape, made for the window's device
    // rectangle fillFor_.
    QRegion fullScreenFill_;
    QRect fillFor_;
    // Where the window stood before it went full screen.
    std::optional<QPoint> windowedPosition_;
    int compositions_ = 0;
    // What was invalidated since the last paint (logical pixels), for RepaintNow.
    QRect invalidated_;
    TFramePacer pacer_;
};

// Runs a command of the window's game with the window as its shell.
inline void RunCommand(TMainForm& form, std::int32_t command, TLayer* layer) {
    RunCommand(form.Game(), form, command, layer);
}
