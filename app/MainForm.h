// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/GameState.h"
#include "app/HintsAndSounds.h"
#include "app/PointerInteraction.h"
#include "app/WindowComposer.h"

#include <QCursor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

enum class TPointerShape { Arrow, PointingHand, GrabHand };

// The game's one window: borderless, shaped like the rainbow over the stage plus the palette
// column and the toolbar strip, its face copied from the screen buffer.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(TGame& game);
    ~TMainForm() override;

    TGame& Game() { return game_; }
    THintsAndSounds& Hints() { return hints_; }
    TPointerInteraction& Pointer() { return pointer_; }

    // Handlers named as in the game's design; the Qt events call them.
    void FormCreate();
    void FormShow();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormMouseDown(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void FormMouseMove(Qt::MouseButtons held, int x, int y);
    void FormMouseUp(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void mainTimerTimer();

    // The picture must be recomposed; the area (the whole window when there is none) is
    // invalidated without erasing.
    void MarkDirty(const std::optional<TRect>& area);
    // Recomposes and paints now, before returning.
    void RepaintNow();
    void SetPointerShape(TPointerShape shape);
    void StartHoverTimer() { mainTimer.start(); }
    void StopHoverTimer() { mainTimer.stop(); }
    bool HoverTimerActive() const { return mainTimer.isActive(); }

    QTimer mainTimer;
    // The number the grab hand is known by; set when the window is first shown.
    int GrabCursor = 0;
    // How many paints recomposed the picture, for tests and measurements.
    int CompositionCount() const { return compositions_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void WindowPaint(const QRect& area);
    void ApplyWindowShape();

    TGame& game_;
    THintsAndSounds hints_;
    TPointerInteraction pointer_;
    TWindowComposer composer_;
    QCursor grabHand_;
    // The painted area in the backing store's pixel format, kept between paints.
    QImage paintScratch_;
    bool shown_ = false;
    bool overrideCursorSet_ = false;
    int compositions_ = 0;
};
