// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/TranslucentShape.h"
#include "pointer/PointerHost.h"
#include "pointer/PointerRules.h"
#include "pointer/PointerState.h"

#include <QDialog>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>

class QPushButton;
class QTimer;
class TGraphicsEx;
class TListOfImages;
class TListOfLayers;
class TPointerTracker;
struct TLayer;

// A borderless modal dialog with rounded corners whose surface is painted from its own layer
// list: a bevelled panel, a drag area covering the whole dialog and a close button in the
// top-right corner. Real controls sit on the painted surface. Subclasses create their
// controls, then call FormCreate. The pointer over the painted surface is the shared pointer
// tracker's, with the dialog as its host.
class TSkinnedDialog : public QDialog, private TPointerHost, private TPointerRules {
    Q_OBJECT
public:
    // designedClientSize is the size before FormCreate lays out and rounds it.
    TSkinnedDialog(QWidget* owner, QSize designedClientSize);
    ~TSkinnedDialog() override;

    // Layer kinds the dialog reacts to.
    static constexpr std::int32_t kCloseButtonKind = 3;
    static constexpr std::int32_t kDragAreaKind = 25;
    // Background of the dialog and fill of its panel: RGB (122, 211, 239).
    static constexpr std::uint32_t kBackgroundRgb = 0x7AD3EF;

    std::unique_ptr<TGraphicsEx> DialogGraphics;
    std::unique_ptr<TListOfImages> DialogImages;
    std::unique_ptr<TListOfLayers> DialogLayers;
    bool RenderPending = false;
    QTimer* mainTimer = nullptr;

    // The pressed and hovered layers and the window drag of the painted surface.
    const TPointerState& PointerState() const { return pointer_; }

    // The close button's layer (the front layer after creation).
    TLayer* CloseButton() const { return closeButton_; }

    // The pointer handlers, in dialog pixels; the toolkit's events arrive here too. A move
    // also takes the pointer's screen position at the time of the event, which drags the window.
    void FormMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, QPoint position);
    void FormMouseMove(Qt::MouseButtons buttons, QPoint position, QPoint screenPosition);
    void FormMouseUp(Qt::MouseButtons buttons, QPoint position);
    void mainTimerTimer();
    // True when the key was taken (Esc).
    bool FormKeyDown(int key);

protected:
    // Lays out the controls before the size is rounded (Options).
    virtual void LayoutControls() {}
    // Places controls that depend on the rounded size (About's OK button).
    virtual void PlaceControlsAfterRounding() {}
    // Adds the pictures that lie between the panel and the drag area (About's title and icon).
    virtual void AddDialogPictures() {}
    // The button Esc clicks.
    virtual QPushButton* EscapeButton() const = 0;

    // Builds the painted surface: layout, rounding, buffer, images, layers, first render.
    // Called by the subclass's constructor once its controls exist.
    void FormCreate();
    // Makes a control show the dialog's font, bold, with the hand cursor, and lets the
    // dialog see its keys first.
    void PrepareControl(QWidget* control, bool bold);

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // A press of the mouse takes the keyboard's focus ring away.
    void HideFocusRing();

    // TPointerHost: the dialog repaints whole, since it is small.
    void Invalidate(const std::optional<TRect>& area) override;
    void ShowPointer(TPointerShape shape) override;
    void StartHoverTimer() override;
    void StopHoverTimer() override;
    TPoint PointerPosition() const override;
    TPoint WindowPosition() const override;
    void MoveWindowBy(std::int32_t dx, std::int32_t dy) override;
    // TPointerRules: only the rectangles count.
    TLayer* FindLayerAt(std::int32_t x, std::int32_t y) override;
    void ActivateLayer(TLayer& layer) override;

    TLayer* closeButton_ = nullptr;
    TPointerState pointer_;
    std::unique_ptr<TPointerTracker> tracker_;
    // The screen position a mouse event carries, while it is being handled.
    std::optional<QPoint> eventScreenPosition_;
    // Where the window system does not cut the dialog to its rounded mask, the corners are
    // painted transparent instead.
    platform::TTranslucentShape translucentShape_{*this};
};
