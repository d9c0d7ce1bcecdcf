// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"

#include "app/FirstPaintProbe.h"
#include "app/PictureExport.h"
#include "app/ShortcutKeys.h"
#include "app/WindowShape.h"
#include "dialogs/HtmlHlp.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmSettings.h"
#include "platform/qt/CursorFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kTimerIntervalMs = 200;
constexpr int kGrabCursorNumber = 5;
const QColor kFaceColour(122, 211, 239);

// The window is the stage backdrop plus the palette column and the toolbar strip.
constexpr std::int32_t kPaletteColumnWidth = 257;
constexpr std::int32_t kToolbarHeight = 40;
// The drop area reaches a little past the stage's right edge.
constexpr std::int32_t kStageDropSlack = 10;

const char* const kGrabHandResource = "curGrabHand";


// Puts the screen buffer on the widget, converting only the area being painted. The area is
// turned into 32-bit pixels here, in the backing store's own format, so the painter only
// copies rows instead of converting every pixel through its general blending path.
class TPaintContext : public TDeviceContext {
public:
    TPaintContext(QPainter& painter, const QRect& area, QImage& scratch)
        : painter_(painter), area_(area), scratch_(scratch) {}
    void drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                   std::int32_t bytesPerRow) override {
        const QRect area = area_.intersected(QRect(0, 0, width, height));
        if (area.isEmpty()) {
            return;
        }
        if (scratch_.width() < area.width() || scratch_.height() < area.height()) {
            scratch_ = QImage(area.size().expandedTo(scratch_.size()), QImage::Format_RGB32);
        }
        std::uint8_t* target = scratch_.bits();
        const qsizetype targetBytesPerRow = scratch_.bytesPerLine();
        for (int row = 0; row < area.height(); ++row) {
            const std::uint8_t* from =
                bits + static_cast<std::size_t>(area.top() + row) * bytesPerRow + area.left() * kBytesPerPixel;
            auto* to = reinterpret_cast<QRgb*>(target + row * targetBytesPerRow);
            for (int column = 0; column < area.width(); ++column, from += kBytesPerPixel) {
                // The buffer holds blue, green, red in that order.
                to[column] = qRgb(from[2], from[1], from[0]);
            }
        }
        painter_.drawImage(area.topLeft(), scratch_, QRect(QPoint(0, 0), area.size()));
    }

private:
    QPainter& painter_;
    QRect area_;
    QImage& scratch_;
};

} // namespace

TMainForm::TMainForm(TGame& game)
    : QWidget(nullptr, Qt::FramelessWindowHint), game_(game), hints_(this), pointer_(game, *this, *this),
      fileDialogs_(this), mainTimer_(this) {
    setWindowTitle(QStringLiteral("FRUITS"));
    QPalette face = palette();
    face.setColor(QPalette::Window, kFaceColour);
    setPalette(face);
    // Every pixel comes from the screen buffer: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    mainTimer_.setInterval(kTimerIntervalMs);
    connect(&mainTimer_, &QTimer::timeout, this, &TMainForm::mainTimerTimer);
    mainTimer_.start();
    FormCreate();
}

TMainForm::~TMainForm() {
    mainTimer_.stop();
}

void TMainForm::FormCreate() {
    LoadSettings(game_.Settings);
    game_.Pointer.SnapshotTaken = false;
    game_.Window.StartDirectory = QDir::currentPath().toStdString();

    const double scale = game_.Pictures.ImageStore.ScaleFactor;
    const TRGBPicter& backdrop = game_.Pictures.ImageStore.Items(game_.Pictures.BackdropImage);
    const int height = backdrop.Height + DesignToScreen(kToolbarHeight, scale);
    const int width = backdrop.Width + DesignToScreen(kPaletteColumnWidth, scale) - 1;
    setFixedSize(width, height);
    game_.Window.StageBounds = {0, 0, backdrop.Width + kStageDropSlack, backdrop.Height};
    game_.Window.RenderPending = true;
}

void TMainForm::FormShow() {
    grabCursor_ = kGrabCursorNumber;
    // Without its resource the grab hand falls back to the system's open hand.
    const auto grab = LoadCursorResource(kGrabHandResource);
    grabHand_ = grab ? *grab : QCursor(Qt::OpenHandCursor);

    // Centred in the area a maximised window gets; only a negative top is corrected.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize maximised = screen != nullptr ? screen->availableGeometry().size() : size();
    int top = (maximised.height() - height()) / 2;
    const int left = (maximised.width() - width()) / 2;
    if (top < 0) {
        top = 0;
    }
    move(left, top);
    ApplyWindowShape();
}

void TMainForm::ApplyWindowShape() {
    const TRGBPicter& backdrop = game_.Pictures.ImageStore.Items(game_.Pictures.BackdropImage);
    const QRegion whole(0, 0, width(), height());
    const QRegion paletteColumn(backdrop.Width, 0, width() - backdrop.Width, height());
    const QRegion toolbarStrip(0, backdrop.Height, width(), height() - backdrop.Height);
    const QRegion stage = StageEllipse(game_.Pictures.ImageStore.ScaleFactor).intersected(whole);
    setMask(stage.united(paletteColumn).united(toolbarStrip));
}

void TMainForm::Invalidate(const std::optional<TRect>& area) {
    game_.Window.RenderPending = true;
    if (area) {
        update(QRect(QPoint(area->Left, area->Top), QPoint(area->Right - 1, area->Bottom - 1)));
    } else {
        update();
    }
}

void TMainForm::RepaintNow() {
    repaint();
}

void TMainForm::ShowPointer(TPointerShape shape) {
    // The shape is the window's own, so the toolkit's dialogs and the help viewer keep theirs.
    switch (shape) {
    case TPointerShape::Arrow:
        setCursor(Qt::ArrowCursor);
        break;
    case TPointerShape::PointingHand:
        setCursor(Qt::PointingHandCursor);
        break;
    case TPointerShape::GrabHand:
        setCursor(grabHand_);
        break;
    }
}

void TMainForm::WindowPaint(const QRect& area) {
    TSceneState& scene = game_.Scene;
    if (game_.Window.RenderPending) {
        // The area being painted holds every area invalidated since the last paint.
        composer_.Compose(game_, TRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        game_.Window.RenderPending = false;
        ++compositions_;
    }
    QPainter painter(this);
    TPaintContext context(painter, area, paintScratch_);
    scene.ScreenBuffer->Show(context);
    ReportFirstPaint();
}

void TMainForm::FormKeyDown(const QKeyEvent& event) {
    ::FormKeyDown(game_, *this, ShortcutKeyOf(event), ShortcutModifiersOf(event.modifiers()));
}

void TMainForm::FormMouseDown(Qt::MouseButton, Qt::MouseButtons held, int x, int y) {
    if (held.testFlag(Qt::LeftButton)) {
        pointer_.Tracker().Press({x, y});
    }
}

void TMainForm::FormMouseMove(Qt::MouseButtons held, int x, int y) {
    pointer_.Tracker().Move({x, y}, held.testFlag(Qt::LeftButton));
}

void TMainForm::FormMouseUp(Qt::MouseButton, Qt::MouseButtons held, int x, int y) {
    pointer_.Tracker().Release({x, y}, held.testFlag(Qt::LeftButton));
}

void TMainForm::mainTimerTimer() {
    // While a dialog is open over the game (a file dialog, the Options), the pointer rests
    // on the game only on screen: nothing under it is named.
    if (QApplication::activeModalWidget() != nullptr) {
        hints_.ReleaseHintBalloon();
        return;
    }
    pointer_.Tracker().Tick();
}

TPoint TMainForm::PointerPosition() const {
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

TPoint TMainForm::WindowPosition() const {
    return {x(), y()};
}

void TMainForm::MoveWindowBy(std::int32_t dx, std::int32_t dy) {
    move(x() + dx, y() + dy);
}

void TMainForm::ActivateLayer(TLayer& layer) {
    RunCommand(game_, *this, layer.Kind, &layer);
}

void TMainForm::SettlePointer() {
    pointer_.Tracker().Settle();
}

void TMainForm::CloseWindow() {
    close();
}

void TMainForm::SaveToFile() {
    SaveCommand(game_, fileDialogs_);
}

void TMainForm::OpenFromFile() {
    OpenCommand(game_, fileDialogs_, *this);
}

void TMainForm::PrintPicture() {
    PrintCommand(game_, fileDialogs_);
}

void TMainForm::ShowOptions() {
    ShowOptionsDialog(game_.Settings, this);
}

void TMainForm::ShowHelp() {
    HtmlHelp(this, kHelpTopic, HH_DISPLAY_TOPIC, 0);
}

void TMainForm::ShowAbout() {
    ShowAboutDialog(this);
}

void TMainForm::CopyPicture() {
    CopyPictureToClipboard(game_);
}

void TMainForm::ShowLayerFeedback(const TLayer& layer) {
    hints_.ShowLayerFeedback(layer, game_.Settings);
}

void TMainForm::ReleaseHintBalloon() {
    hints_.ReleaseHintBalloon();
}

void TMainForm::paintEvent(QPaintEvent* event) {
    WindowPaint(event->rect());
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closing the game's window ends the game, even while a help viewer is still open.
    if (event->isAccepted()) {
        QCoreApplication::quit();
    }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(*event);
    // Left unhandled on purpose, so the toolkit goes on with the key as usual.
    QWidget::keyPressEvent(event);
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    FormMouseDown(event->button(), event->buttons(), at.x(), at.y());
}

void TMainForm::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    FormMouseMove(event->buttons(), at.x(), at.y());
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    FormMouseUp(event->button(), event->buttons(), at.x(), at.y());
}
