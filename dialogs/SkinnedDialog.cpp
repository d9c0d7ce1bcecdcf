// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SkinnedDialog.h"

#include "dialogs/DialogFont.h"
#include "dialogs/FocusRing.h"
#include "graphics/GraphicsEx.h"
#include "graphics/ListOfImages.h"
#include "layers/Compositor.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"
#include "platform/qt/WindowSystem.h"
#include "pointer/PointerTracker.h"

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
    pointer_ = {};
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
    TPointerRules& rules = *this;
    TPointerHost& host = *this;
    tracker_ = std::make_unique<TPointerTracker>(pointer_, rules, host, *DialogImages);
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
    translucentShape_.SetShape(mask());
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
    // Once the focus moved by a key (the toolkit notes it until the next press of the mouse),
    // the game's focus ring goes round the focused control.
    if (testAttribute(Qt::WA_KeyboardFocusChange)) {
        if (const QWidget* focused = focusWidget(); focused != nullptr && focused->parentWidget() == this) {
            PaintFocusRing(painter, focused->geometry());
        }
    }
    translucentShape_.ClearOutside(painter, rect());
}

void TSkinnedDialog::Invalidate(const std::optional<TRect>& /*area*/) {
    RenderPending = true;
    update();
}

void TSkinnedDialog::ShowPointer(TPointerShape shape) {
    setCursor(shape == TPointerShape::PointingHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TSkinnedDialog::StartHoverTimer() {
    mainTimer->start();
}

void TSkinnedDialog::StopHoverTimer() {
    mainTimer->stop();
}

TPoint TSkinnedDialog::PointerPosition() const {
    const QPoint pointer = eventScreenPosition_ ? *eventScreenPosition_ : QCursor::pos();
    return {pointer.x(), pointer.y()};
}

TPoint TSkinnedDialog::WindowPosition() const {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

void TSkinnedDialog::MoveWindowBy(std::int32_t dx, std::int32_t dy) {
    // Where the compositor moves windows, it takes the rest of the drag, and the press ends here.
    if (platform::StartCompositorMove(*this)) {
        tracker_->Settle();
        return;
    }
    move(pos() + QPoint(dx, dy));
}

void TSkinnedDialog::ActivateLayer(TLayer& layer) {
    if (layer.Kind == kCloseButtonKind) {
        close();
    }
}

TLayer* TSkinnedDialog::FindLayerAt(std::int32_t x, std::int32_t y) {
    return DialogLayers->HitTest(x, y, false);
}

void TSkinnedDialog::FormMouseDown(Qt::MouseButton /*button*/, Qt::MouseButtons buttons, QPoint position) {
    if ((buttons & Qt::LeftButton) == 0) {
        return;
    }
    tracker_->Press({position.x(), position.y()});
}

void TSkinnedDialog::FormMouseMove(Qt::MouseButtons buttons, QPoint position, QPoint screenPosition) {
    // The window drag follows the position the event carries.
    eventScreenPosition_ = screenPosition;
    tracker_->Move({position.x(), position.y()}, (buttons & Qt::LeftButton) != 0);
    eventScreenPosition_.reset();
}

void TSkinnedDialog::FormMouseUp(Qt::MouseButtons buttons, QPoint position) {
    tracker_->Release({position.x(), position.y()}, (buttons & Qt::LeftButton) != 0);
}

void TSkinnedDialog::mainTimerTimer() {
    tracker_->Tick();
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

void TSkinnedDialog::HideFocusRing() {
    // A press on the surface moves no focus, so the toolkit would keep the ring's note.
    if (testAttribute(Qt::WA_KeyboardFocusChange)) {
        setAttribute(Qt::WA_KeyboardFocusChange, false);
        update();
    }
}

void TSkinnedDialog::mousePressEvent(QMouseEvent* event) {
    HideFocusRing();
    FormMouseDown(event->button(), event->buttons(), event->position().toPoint());
}

void TSkinnedDialog::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->buttons(), event->position().toPoint(), event->globalPosition().toPoint());
}

void TSkinnedDialog::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp(event->buttons(), event->position().toPoint());
}

void TSkinnedDialog::leaveEvent(QEvent* event) {
    tracker_->LeaveWindow();
    QDialog::leaveEvent(event);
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
    // The focus ring is painted on the dialog's surface round the focused control.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        update();
    } else if (event->type() == QEvent::MouseButtonPress) {
        HideFocusRing();
    }
    return QDialog::eventFilter(watched, event);
}
