// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SkinnedDialog.h"

#include "dialogs/DialogFont.h"
#include "dialogs/ScreenCursor.h"
#include "graphics/GraphicsEx.h"
#include "graphics/ListOfImages.h"
#include "layers/Compositor.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kTimerIntervalMs = 200;
// The two lowest bits of the size are cleared: the screen buffer's width must be a multiple of 4.
constexpr int kSizeRoundingMask = ~3;
// The corners are quarter ellipses of this width and height.
constexpr int kCornerDiameter = 30;
// The close button's place: this far left of the right edge, this far below the top.
constexpr int kCloseButtonFromRight = 24;
constexpr int kCloseButtonTop = 4;
constexpr const char* kCloseNormalImage = "SmlButton47";
constexpr const char* kCloseHoverImage = "SmlButton48";

// Puts the screen buffer's rows on the widget with a painter, without copying them.
class PainterContext : public TDeviceContext {
public:
    explicit PainterContext(QPainter& painter) : painter_(painter) {}
    void drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                   std::int32_t bytesPerRow) override {
        const QImage image(bits, width, height, bytesPerRow, QImage::Format_BGR888);
        painter_.drawImage(0, 0, image);
    }

private:
    QPainter& painter_;
};

// The rounded rectangle from (0, 0) to (width, height): four corner ellipses joined by two
// rectangles, the same outline a window region with rounded corners has.
QRegion roundedRegion(int width, int height) {
    const int d = kCornerDiameter;
    const int r = kCornerDiameter / 2;
    QRegion region(QRect(r, 0, width - d, height));
    region = region.united(QRect(0, r, width, height - d));
    region = region.united(QRegion(QRect(0, 0, d, d), QRegion::Ellipse));
    region = region.united(QRegion(QRect(width - d, 0, d, d), QRegion::Ellipse));
    region = region.united(QRegion(QRect(0, height - d, d, d), QRegion::Ellipse));
    region = region.united(QRegion(QRect(width - d, height - d, d, d), QRegion::Ellipse));
    return region;
}

bool isButton(const TLayer* layer) {
    return layer != nullptr && (layer->Flags & lfButton) != 0;
}

} // namespace

TSkinnedDialog::TSkinnedDialog(QWidget* owner, QSize designedClientSize)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    resize(designedClientSize);
    setFont(DialogFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(kBackgroundRgb));
    setPalette(colours);
    // The painted buffer covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    mainTimer = new QTimer(this);
    mainTimer->setInterval(kTimerIntervalMs);
    connect(mainTimer, &QTimer::timeout, this, &TSkinnedDialog::mainTimerTimer);
}

TSkinnedDialog::~TSkinnedDialog() {
    // A dialog closed from its close button or a control leaves no hand cursor behind.
    SetScreenCursor(Qt::ArrowCursor);
    DialogGraphics.reset();
    DialogImages.reset();
    DialogLayers.reset();
}

void TSkinnedDialog::PrepareControl(QWidget* control, bool bold) {
    if (bold) {
        QFont font = control->font();
        font.setBold(true);
        control->setFont(font);
    }
    control->installEventFilter(this);
}

void TSkinnedDialog::FormCreate() {
    LayoutControls();
    PressedLayer = nullptr;
    HoverLayer = nullptr;
    RenderPending = false;

    const int w = width() & kSizeRoundingMask;
    const int h = height() & kSizeRoundingMask;
    setFixedSize(w, h);
    PlaceControlsAfterRounding();

    DialogGraphics = std::make_unique<TGraphicsEx>(w, h);
    DialogImages = std::make_unique<TListOfImages>();
    DialogLayers = std::make_unique<TListOfLayers>(DialogImages.get());

    // Every add goes to the front, so the layers are added from the back forward.
    DialogLayers->AddPanel(0, 0, w, h);
    AddDialogPictures();
    DialogLayers->AddHitArea(0, 0, w, h, kDragAreaKind);
    closeButton_ = DialogLayers->AddButton(w - kCloseButtonFromRight, kCloseButtonTop, kCloseNormalImage,
                                           kCloseHoverImage, "", kCloseButtonKind, dmColorKey, lfButton);

    RenderLayers(*DialogGraphics->Picter, *DialogLayers);
}

void TSkinnedDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TSkinnedDialog::FormShow() {
    const QWidget* owner = parentWidget();
    const QRect around = owner != nullptr ? owner->window()->frameGeometry()
                                          : (screen() != nullptr ? screen()->availableGeometry() : QRect());
    if (around.isValid()) {
        move(around.center() - rect().center());
    }
    setMask(roundedRegion(width(), height()));
}

void TSkinnedDialog::paintEvent(QPaintEvent* /*event*/) {
    if (!DialogGraphics) {
        return;
    }
    QPainter painter(this);
    if (RenderPending) {
        RenderLayers(*DialogGraphics->Picter, *DialogLayers);
    }
    PainterContext context(painter);
    DialogGraphics->Show(context);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    constexpr qreal kCornerRadius = kCornerDiameter / 2.0;
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), kCornerRadius, kCornerRadius);
}

void TSkinnedDialog::Invalidate() {
    update();
}

void TSkinnedDialog::SetButtonStateOf(TLayer* layer, std::int32_t state) {
    SetButtonState(layer, state, *DialogImages);
}

void TSkinnedDialog::EnterHover(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isButton(layer)) {
        SetButtonStateOf(layer, lsHover);
        if (layer->Kind != kDragAreaKind) {
            SetScreenCursor(Qt::PointingHandCursor);
        }
    }
    mainTimer->start();
}

void TSkinnedDialog::LeaveHover(TLayer* layer) {
    if (layer == nullptr) {
        return;
    }
    if (isButton(layer)) {
        SetButtonStateOf(layer, lsNormal);
    }
    SetScreenCursor(Qt::ArrowCursor);
    mainTimer->stop();
}

void TSkinnedDialog::ActivateLayer(TLayer* layer) {
    if (layer->Kind == kCloseButtonKind) {
        close();
    }
}

void TSkinnedDialog::FormMouseDown(Qt::MouseButton /*button*/, Qt::MouseButtons buttons, QPoint position) {
    if ((buttons & Qt::LeftButton) == 0) {
        return;
    }
    DragAnchor = mapToGlobal(position);
    mainTimer->stop();
    PressedLayer = DialogLayers->HitTest(position.x(), position.y(), false);
    if (isButton(PressedLayer)) {
        SetButtonStateOf(PressedLayer, lsPressed);
        // The drag area has no picture, so pressing it changes nothing on screen.
        RenderPending = PressedLayer->ImageIndex != -1;
        if (RenderPending) {
            Invalidate();
        }
    }
}

void TSkinnedDialog::FormMouseMove(Qt::MouseButtons buttons, QPoint position, QPoint screenPosition) {
    if (isButton(PressedLayer)) {
        if (PressedLayer->Kind == kDragAreaKind) {
            ++MoveGuard;
            const QPoint pointer = screenPosition;
            // Moving the window can deliver a move event inside move(); that nested event
            // only takes the new anchor.
            constexpr std::int32_t kNested = 2;
            if (MoveGuard != kNested) {
                MoveGuard = 1;
                move(pos() + pointer - DragAnchor);
                MoveGuard = 0;
            }
            DragAnchor = pointer;
            return;
        }
        const TLayer* hit = DialogLayers->HitTest(position.x(), position.y(), false);
        const std::int32_t wanted = hit == PressedLayer ? lsPressed : lsNormal;
        if (wanted != PressedLayer->State) {
            SetButtonStateOf(PressedLayer, wanted);
            RenderPending = true;
            Invalidate();
            SetScreenCursor(wanted == lsPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    }
    if ((buttons & Qt::LeftButton) != 0) {
        return;
    }
    TLayer* hit = DialogLayers->HitTest(position.x(), position.y(), false);
    if (hit == HoverLayer) {
        return;
    }
    LeaveHover(HoverLayer);
    EnterHover(hit);
    RenderPending = true;
    Invalidate();
    HoverLayer = hit;
}

void TSkinnedDialog::FormMouseUp(Qt::MouseButtons buttons, QPoint position) {
    if (PressedLayer == nullptr || (buttons & Qt::LeftButton) != 0 || !isButton(PressedLayer)) {
        return;
    }
    TLayer* released = PressedLayer;
    if (DialogLayers->HitTest(position.x(), position.y(), false) == released) {
        PressedLayer = nullptr;
        ActivateLayer(released);
        EnterHover(released);
        HoverLayer = released;
    }
    PressedLayer = nullptr;
}

void TSkinnedDialog::mainTimerTimer() {
    const QPoint relative = mapFromGlobal(QCursor::pos());
    TLayer* hit = DialogLayers->HitTest(relative.x(), relative.y(), false);
    if (hit == HoverLayer) {
        return;
    }
    LeaveHover(HoverLayer);
    if (isButton(HoverLayer)) {
        RenderPending = true;
        Invalidate();
    }
    mainTimer->stop();
    HoverLayer = nullptr;
}

bool TSkinnedDialog::FormKeyDown(int key) {
    if (key != Qt::Key_Escape) {
        return false;
    }
    if (QPushButton* button = EscapeButton()) {
        button->click();
    }
    return true;
}

void TSkinnedDialog::mousePressEvent(QMouseEvent* event) {
    FormMouseDown(event->button(), event->buttons(), event->position().toPoint());
}

void TSkinnedDialog::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->buttons(), event->position().toPoint(), event->globalPosition().toPoint());
}

void TSkinnedDialog::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp(event->buttons(), event->position().toPoint());
}

void TSkinnedDialog::keyPressEvent(QKeyEvent* event) {
    if (FormKeyDown(event->key())) {
        event->accept();
        return;
    }
    // Enter and Return click the default button.
    QDialog::keyPressEvent(event);
}

bool TSkinnedDialog::eventFilter(QObject* watched, QEvent* event) {
    // The dialog sees keys before its controls, so Esc works wherever the focus is.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    // A control's own cursor does not show while the application overrides the cursor, as
    // the main window always does, so the controls set the one application-wide cursor.
    const auto* control = qobject_cast<QWidget*>(watched);
    if (control != nullptr && control->testAttribute(Qt::WA_SetCursor)) {
        if (event->type() == QEvent::Enter) {
            SetScreenCursor(control->cursor().shape());
        } else if (event->type() == QEvent::Leave) {
            SetScreenCursor(Qt::ArrowCursor);
        }
    }
    return QDialog::eventFilter(watched, event);
}
