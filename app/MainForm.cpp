// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"

#include "app/BufferOnWindow.h"
#include "app/FirstPaintProbe.h"
#include "app/GameAccessible.h"
#include "app/HintFocus.h"
#include "app/PictureExport.h"
#include "app/PictureGuard.h"
#include "app/ShortcutKeys.h"
#include "app/WindowShape.h"
#include "app/core/DisplayRebuild.h"
#include "app/core/HintTexts.h"
#include "app/core/ParentSettings.h"
#include "app/core/StartUp.h"
#include "dialogs/HtmlHlp.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmSettings.h"
#include "platform/qt/CursorFile.h"
#include "platform/qt/WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTimerIntervalMs = 200;
const QColor kFaceColour(122, 211, 239);
// Full screen, around the design area and where its shape cuts the stage away: the pale blue
// of the sky at the top of the stage.
const QColor kFullScreenFill(214, 238, 247);

// The window is the stage backdrop plus the palette column and the toolbar strip.
constexpr std::int32_t kPaletteColumnWidth = 257;
constexpr std::int32_t kToolbarHeight = 40;
// The drop area reaches a little past the stage's right edge.
constexpr std::int32_t kStageDropSlack = 10;

const char* const kGrabHandResource = "curGrabHand";

QScreen* screenOf(const QWidget& widget) {
    QScreen* screen = widget.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

} // namespace

TMainForm::TMainForm(TGame& game)
    : QWidget(nullptr, Qt::FramelessWindowHint), game_(game), hints_(this), pointer_(game, *this),
      keyboard_(game, pointer_, *this, *this, hints_, device_), fileDialogs_(this), mainTimer_(this),
      translucentShape_(*this), pacer_(*this, [this](const QRect& area) {
          invalidated_ |= area;
          update(area);
      }) {
    setWindowTitle(QStringLiteral("FRUITS"));
    QPalette face = palette();
    face.setColor(QPalette::Window, kFaceColour);
    setPalette(face);
    // Every pixel comes from the screen buffer: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    device_.Ratio = game_.Window.DevicePixelRatio;
    mainTimer_.setInterval(kTimerIntervalMs);
    connect(&mainTimer_, &QTimer::timeout, this, &TMainForm::mainTimerTimer);
    ReleaseHintWhenFocusLeaves(*this, hints_);
    InstallGameAccessibility(*this);
    FormCreate();
}

TMainForm::~TMainForm() {
    mainTimer_.stop();
}

void TMainForm::FormCreate() {
    LoadSettings(game_.Settings);
    ApplyParentSettings(game_);
    game_.Pointer.SnapshotTaken = false;
    game_.Window.StartDirectory = QDir::currentPath().toStdString();

    // A game composed whole ahead of its window (the early start) is painted as it is; any
    // other is composed at its first paint.
    LayOutWindow();
}

QSize TMainForm::DeviceWindowSize() const {
    const double scale = game_.Pictures.ImageStore.ScaleFactor;
    const TRGBPicter& backdrop = game_.Pictures.ImageStore.Items(game_.Pictures.BackdropImage);
    const int height = backdrop.Height + DesignToScreen(kToolbarHeight, scale);
    // The design area ends one pixel short of the palette column's full width; where a design
    // pixel spans several device pixels, that pixel is a design pixel too.
    if (scale < 1) {
        return {DesignToScreen(kDesignWidth, scale), height};
    }
    return {backdrop.Width + DesignToScreen(kPaletteColumnWidth, scale) - 1, height};
}

void TMainForm::LayOutWindow() {
    const TRGBPicter& backdrop = game_.Pictures.ImageStore.Items(game_.Pictures.BackdropImage);
    game_.Window.StageBounds = {0, 0, backdrop.Width + kStageDropSlack, backdrop.Height};
    device_.Ratio = game_.Window.DevicePixelRatio;
    const QSize device = DeviceWindowSize();
    if (game_.Window.FullScreen) {
        // The design area is centred on the screen; the window covers all of it.
        const QRect screen = screenOf(*this)->geometry();
        const QSize screenDevice(static_cast<int>(std::lround(screen.width() * device_.Ratio)),
                                 static_cast<int>(std::lround(screen.height() * device_.Ratio)));
        device_.Offset =
            QPoint((screenDevice.width() - device.width()) / 2, (screenDevice.height() - device.height()) / 2);
        setFixedSize(screen.size());
        move(screen.topLeft());
    } else {
        device_.Offset = QPoint();
        if (device_.Ratio == 1.0) {
            setFixedSize(device);
        } else {
            setFixedSize(static_cast<int>(std::ceil(device.width() / device_.Ratio)),
                         static_cast<int>(std::ceil(device.height() / device_.Ratio)));
        }
    }
    // The toolkit scales the balloon for the screen's density; full screen's zoom is the
    // game's. A picture shrunk to fit a small screen keeps the balloon at its readable size.
    const double deviceFactor = 1.0 / game_.Pictures.ImageStore.ScaleFactor;
    hints_.SetZoom(game_.Window.FullScreen ? std::max(1.0, deviceFactor / device_.Ratio) : 1.0);
}

QPoint TMainForm::CentredWindowPosition() const {
    // Centred in the area a maximised window gets; only a negative top is corrected.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize maximised = screen != nullptr ? screen->availableGeometry().size() : size();
    int top = (maximised.height() - height()) / 2;
    const int left = (maximised.width() - width()) / 2;
    if (top < 0) {
        top = 0;
    }
    return {left, top};
}

void TMainForm::SetFullScreen(bool on) {
    if (on == game_.Window.FullScreen) {
        return;
    }
    hints_.ReleaseHintBalloon();
    // The rebuild frees every button and palette layer: nothing may hang from the pointer.
    pointer_.Tracker().SettleAndLeaveHover();
    const QScreen* screen = screenOf(*this);
    const double ratio = screen->devicePixelRatio();
    const double scale = DisplayScaleFactor(screen->size().width(), screen->size().height(), ratio, on);
    // A rebuild that fails leaves the window as it was.
    if (scale != game_.Pictures.ImageStore.ScaleFactor || ratio != game_.Window.DevicePixelRatio) {
        RebuildAtScale(game_, scale);
        game_.Window.DevicePixelRatio = ratio;
    }
    if (on) {
        windowedPosition_ = pos();
    }
    game_.Window.FullScreen = on;
    if (on) {
        LayOutWindow();
        ApplyWindowShape();
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        LayOutWindow();
        move(windowedPosition_.value_or(CentredWindowPosition()));
        ApplyWindowShape();
    }
    game_.Settings.FullScreen = on ? 1 : 0;
    if (on) {
        RememberFullScreenSize(game_.Settings, screen->size().width(), screen->size().height());
    }
    SaveSettings(game_.Settings);
    Invalidate(std::nullopt);
}

void TMainForm::FormShow() {
    platform::PaintOnCompositorAnswers(*this);
    if (game_.Window.FullScreen) {
        // Started full screen: leaving it centres the window as it would have opened.
        LayOutWindow();
        ApplyWindowShape();
        setWindowState(windowState() | Qt::WindowFullScreen);
        return;
    }
    move(CentredWindowPosition());
    ApplyWindowShape();
}

void TMainForm::ApplyWindowShape() {
    const TRGBPicter& backdrop = game_.Pictures.ImageStore.Items(game_.Pictures.BackdropImage);
    const QSize device = DeviceWindowSize();
    const QRegion whole(0, 0, device.width(), device.height());
    const QRegion paletteColumn(backdrop.Width, 0, device.width() - backdrop.Width, device.height());
    const QRegion toolbarStrip(0, backdrop.Height, device.width(), device.height() - backdrop.Height);
    const QRegion stage = StageEllipse(game_.Pictures.ImageStore.ScaleFactor).intersected(whole);
    deviceShape_ = stage.united(paletteColumn).united(toolbarStrip);
    fillFor_ = QRect();
    if (game_.Window.FullScreen) {
        // The window covers the screen; what the shape cuts away is painted over instead.
        clearMask();
    } else if (device_.Ratio == 1.0) {
        setMask(deviceShape_);
    } else {
        setMask(LogicalPixelsInside(deviceShape_, device_.Ratio));
    }
    translucentShape_.SetShape(game_.Window.FullScreen ? QRegion() : mask());
}

void TMainForm::Invalidate(const std::optional<TRect>& area) {
    game_.Window.RenderPending = true;
    if (!area) {
        // The whole window is painted at once, the held-back area with it.
        pacer_.Forget();
        invalidated_ = rect();
        update();
        return;
    }
    const QRect device(QPoint(area->Left, area->Top), QPoint(area->Right - 1, area->Bottom - 1));
    const QRect logical = PlainPixels() ? device : device_.ToLogical(device.translated(device_.Offset));
    if (pacer_.Hold(logical)) {
        return;
    }
    invalidated_ |= logical;
    update(logical);
}

void TMainForm::RepaintNow() {
    // The toolkit paints everything still pending with it, so the paint recomposes all of it.
    const QRect area = invalidated_.united(pacer_.Waiting());
    pacer_.StopFrameEnd();
    if (area.isEmpty()) {
        pacer_.Forget();
        repaint();
    } else {
        repaint(area);
        pacer_.Forget();
    }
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
        setCursor(GrabHand());
        break;
    }
}

void TMainForm::ComposePending() {
    if (!game_.Window.RenderPending) {
        return;
    }
    const TRGBPicter& buffer = *game_.Scene.ScreenBuffer->Picter;
    composer_.Compose(game_, TRect{0, 0, buffer.Width, buffer.Height});
    game_.Window.RenderPending = false;
    ++compositions_;
}

void TMainForm::paintEvent(QPaintEvent* event) {
    invalidated_ = QRect();
    pacer_.Painted();
    const QRect area = event->rect();
    const QRect windowDevice = device_.ToDevice(area);
    const QRect bufferRect(QPoint(0, 0), DeviceWindowSize());
    if (game_.Window.RenderPending) {
        // The area being painted holds every area invalidated since the last paint. With
        // plain pixels the window's and the buffer's pixels are the same, and the composer
        // keeps to the buffer itself.
        const QRect composed =
            PlainPixels() ? CompositionArea(area)
                          : device_.ToDevice(CompositionArea(area)).translated(-device_.Offset).intersected(bufferRect);
        if (!composed.isEmpty()) {
            composer_.Compose(game_,
                              TRect{composed.left(), composed.top(), composed.right() + 1, composed.bottom() + 1});
            game_.Window.RenderPending = false;
            ++compositions_;
        }
    }
    QPainter painter(this);
    const QRect buffer = windowDevice.translated(-device_.Offset).intersected(bufferRect);
    if (!buffer.isEmpty()) {
        TBufferOnWindow context(painter, buffer, paintScratch_, device_);
        game_.Scene.ScreenBuffer->Show(context);
    }
    if (game_.Window.FullScreen) {
        FillAroundTheDesignArea(painter, windowDevice);
    }
    if (keyboard_.Play().Focus().Visible()) {
        keyboard_.PaintRing(painter, area);
    }
    translucentShape_.ClearOutside(painter, area);
    ReportFirstPaint();
}

void TMainForm::FillAroundTheDesignArea(QPainter& painter, const QRect& windowDevice) {
    // Made once for the window's size and shape.
    const QRect whole = device_.ToDevice(rect());
    if (whole != fillFor_) {
        fullScreenFill_ = QRegion(whole).subtracted(deviceShape_.translated(device_.Offset));
        fillFor_ = whole;
    }
    const QRegion fill = fullScreenFill_.intersected(windowDevice);
    for (const QRect& part : fill) {
        painter.fillRect(QRectF(part.left() / device_.Ratio, part.top() / device_.Ratio, part.width() / device_.Ratio,
                                part.height() / device_.Ratio),
                         kFullScreenFill);
    }
}

void TMainForm::ReportFirstPaint() {
    if (firstPaintReported_) {
        return;
    }
    firstPaintReported_ = true;
    ::ReportFirstPaint();
    emit FirstFramePainted();
}

const QCursor& TMainForm::GrabHand() {
    if (!grabHand_) {
        // Without its resource the grab hand falls back to the system's open hand.
        const auto grab = LoadCursorResource(kGrabHandResource);
        grabHand_ = grab ? *grab : QCursor(Qt::OpenHandCursor);
    }
    return *grabHand_;
}

void TMainForm::FormKeyDown(const QKeyEvent& event) {
    pointer_.KeyDown(ShortcutKeyOf(event), ShortcutModifiersOf(event.modifiers()));
}

void TMainForm::FormMouseDown(Qt::MouseButton, Qt::MouseButtons held, int x, int y) {
    if (held.testFlag(Qt::LeftButton)) {
        keyboard_.MousePress({x, y});
    }
}

void TMainForm::FormMouseMove(Qt::MouseButtons held, int x, int y) {
    keyboard_.MouseMove({x, y}, held.testFlag(Qt::LeftButton));
}

void TMainForm::FormMouseUp(Qt::MouseButton, Qt::MouseButtons held, int x, int y) {
    keyboard_.MouseRelease({x, y}, held.testFlag(Qt::LeftButton));
}

void TMainForm::mainTimerTimer() {
    // While a dialog is open over the game (a file dialog, the Options) or the help is the
    // active window, the pointer rests on the game only on screen: nothing under it is named.
    if (QApplication::activeModalWidget() != nullptr || AnotherGameWindowIsActive(*this)) {
        hints_.ReleaseHintBalloon();
        return;
    }
    pointer_.Tracker().Tick();
}

TPoint TMainForm::PointerPosition() const {
    const QPoint pos = QCursor::pos();
    if (PlainPixels()) {
        return {pos.x(), pos.y()};
    }
    return {static_cast<std::int32_t>(std::floor(pos.x() * device_.Ratio)),
            static_cast<std::int32_t>(std::floor(pos.y() * device_.Ratio))};
}

TPoint TMainForm::WindowPosition() const {
    const QPoint origin = platform::WindowOrigin(*this);
    if (PlainPixels()) {
        return {origin.x(), origin.y()};
    }
    // Where the buffer's origin is, in the same device pixels as PointerPosition.
    return {static_cast<std::int32_t>(std::floor(origin.x() * device_.Ratio)) + device_.Offset.x(),
            static_cast<std::int32_t>(std::floor(origin.y() * device_.Ratio)) + device_.Offset.y()};
}

void TMainForm::MoveWindowBy(std::int32_t dx, std::int32_t dy) {
    // Full screen the window stays where it is.
    if (game_.Window.FullScreen) {
        return;
    }
    // Where the compositor moves windows, it takes the rest of the drag, and the press ends here.
    if (platform::StartCompositorMove(*this)) {
        pointer_.Tracker().Settle();
        return;
    }
    if (PlainPixels()) {
        move(x() + dx, y() + dy);
        return;
    }
    move(x() + static_cast<int>(std::lround(dx / device_.Ratio)),
         y() + static_cast<int>(std::lround(dy / device_.Ratio)));
}

bool TMainForm::MayLosePicture(TPictureLoss loss) {
    return ::MayLosePicture(game_, loss, this, [this] { return SaveCommand(game_, fileDialogs_) != 0; });
}

void TMainForm::ShowOptions() {
    ShowOptionsDialog(game_.Settings, this);
}

void TMainForm::ShowHelp() {
    hints_.ReleaseHintBalloon();
    HtmlHelp(this, kHelpTopic, HH_DISPLAY_TOPIC, 0);
}

void TMainForm::ShowAbout() {
    ShowAboutDialog(this);
}

void TMainForm::CopyPicture() {
    CopyPictureToClipboard(game_);
}

void TMainForm::SayName(const TLayer& item) {
    const std::string sound = GetSoundName(item.Kind);
    if (!sound.empty()) {
        hints_.PlayResourceSound(sound);
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!MayLosePicture(TPictureLoss::AllFruits)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Closing the game's window ends the game, even while a help viewer is still open.
    if (event->isAccepted()) {
        // Nothing is painted on a closed window.
        pacer_.Forget();
        QCoreApplication::quit();
    }
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (keyboard_.KeyPress(*event)) {
        return;
    }
    FormKeyDown(*event);
    keyboard_.Refresh();
    // Left unhandled on purpose, so the toolkit goes on with the key as usual.
    QWidget::keyPressEvent(event);
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
    const TPoint at = BufferPosition(event->position());
    FormMouseDown(event->button(), event->buttons(), at.X, at.Y);
}

void TMainForm::mouseMoveEvent(QMouseEvent* event) {
    const TPoint at = BufferPosition(event->position());
    FormMouseMove(event->buttons(), at.X, at.Y);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    const TPoint at = BufferPosition(event->position());
    FormMouseUp(event->button(), event->buttons(), at.X, at.Y);
}

void TMainForm::leaveEvent(QEvent* event) {
    pointer_.Tracker().LeaveWindow();
    QWidget::leaveEvent(event);
}

TPoint TMainForm::BufferPosition(QPointF logical) const {
    if (PlainPixels()) {
        const QPoint at = logical.toPoint();
        return {at.x(), at.y()};
    }
    return device_.ToBuffer(logical);
}
