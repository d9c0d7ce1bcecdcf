// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/FileCommands.h"
#include "app/PictureExport.h"
#include "app/core/Commands.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr double kRatio = 2.0;

// Set before the application object exists: the offscreen screen then has two device pixels
// per logical pixel, as a desktop scaled to 200 % has.
const bool kScaledScreen = qputenv("QT_SCALE_FACTOR", "2");

QColor pixelOf(const TRGBPicter& picture, int x, int y) {
    const std::uint8_t* bgr = picture.Bits + (static_cast<std::size_t>(y) * picture.Width + x) * 3;
    return QColor(bgr[2], bgr[1], bgr[0]);
}

// The game on a screen of 1280 × 800 logical pixels at two device pixels each.
class DenseScreen : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), kRatio);
        form.reset();
        game = StartGame(1280, 800, kRatio, false);
        form = std::make_unique<TMainForm>(*game);
        form->show();
        QApplication::processEvents();
    }

    // Mouse events at the logical position over a device pixel of the buffer.
    void deviceMouse(QEvent::Type type, TPoint device, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at(device.X / kRatio, device.Y / kRatio);
        QMouseEvent event(type, at, form->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
    }
    void devicePress(TPoint at) { deviceMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void deviceDrag(TPoint at) { deviceMouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void deviceRelease(TPoint at) { deviceMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    // A device point nearest the layer's middle where the hit test finds it.
    TPoint devicePointOn(const TLayer& layer) {
        const auto at = pointOn(layer);
        EXPECT_TRUE(at.has_value());
        return at ? TPoint{at->x(), at->y()} : TPoint{};
    }
};

TEST_F(DenseScreen, WindowIsTheDesignAreaInLogicalPixelsAndTheBufferInDevicePixels) {
    EXPECT_EQ(form->size(), QSize(848, 713));
    const TRGBPicter& backdrop = game->Pictures.ImageStore.Items(game->Pictures.BackdropImage);
    EXPECT_EQ(backdrop.Width, 1184);
    EXPECT_EQ(backdrop.Height, 1346);
    EXPECT_EQ(game->Window.StageBounds, (TRect{0, 0, 1194, 1346}));
    EXPECT_GE(game->Scene.ScreenBuffer->Picter->Width, 1696);
    EXPECT_GE(game->Scene.ScreenBuffer->Picter->Height, 1426);
}

TEST_F(DenseScreen, PlacedPartShowsItsTwiceSizePictureOnDevicePixels) {
    const TLayer& item = *scene().PaletteLayers->Front;
    TLayer* part = active().AddLayer(401, 403, item.ImageIndex, dmColorKey, lfMovable);
    form->Invalidate(std::nullopt);
    const QImage shown = form->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(1696, 1426));

    const TRGBPicter& picture = game->Pictures.ImageStore.Items(part->ImageIndex);
    TOwnedPicter designSize(CreatePicter(0, 0, 0));
    LoadPicterFromResource(*designSize, picture.Name, 1.0);
    ASSERT_EQ(picture.Width, 2 * designSize->Width);
    ASSERT_EQ(picture.Height, 2 * designSize->Height);

    int opaque = 0;
    int matching = 0;
    int unlikeDoubled = 0;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            if (!TListOfImages::IsOpaqueAt(picture, x + 1, y + 1)) {
                continue;
            }
            ++opaque;
            matching += shown.pixelColor(part->Left + x, part->Top + y) == pixelOf(picture, x, y);
            unlikeDoubled += pixelOf(picture, x, y) != pixelOf(*designSize, x / 2, y / 2);
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(matching, opaque);
    // Drawn from its own twice-size picture, not from the design-size one made bigger.
    EXPECT_GT(unlikeDoubled, opaque / 10);
}

TEST_F(DenseScreen, PressOnATransparentPixelOfThePartInFrontTakesThePartBehind) {
    const TLayer& item = *scene().PaletteLayers->Front;
    TLayer* behind = active().AddLayer(400, 401, item.ImageIndex, dmColorKey, lfMovable);
    TLayer* front = active().AddLayer(400, 401, item.ImageIndex, dmColorKey, lfMovable);
    // The front part is moved by one device pixel, so a transparent pixel of it lies over an
    // opaque one of the part behind; such a pixel is at an odd device position half the time.
    front->Left += 1;
    const TRGBPicter& picture = game->Pictures.ImageStore.Items(item.ImageIndex);
    std::optional<TPoint> hole;
    for (int y = 0; y < picture.Height && !hole; ++y) {
        for (int x = 1; x < picture.Width && !hole; x += 2) {
            const bool behindOpaque = TListOfImages::IsOpaqueAt(picture, x + 1, y + 1);
            const bool frontOpaque = TListOfImages::IsOpaqueAt(picture, x, y + 1);
            if (behindOpaque && !frontOpaque) {
                hole = TPoint{behind->Left + x, behind->Top + y};
            }
        }
    }
    ASSERT_TRUE(hole.has_value());
    ASSERT_EQ(hole->X % 2, 1); // between two logical pixels
    EXPECT_EQ(form->Pointer().FindLayerAt(hole->X, hole->Y), behind);
    devicePress(*hole);
    EXPECT_EQ(pointer().PressedLayer, behind);
    deviceRelease(*hole);
}

TEST_F(DenseScreen, DragDropOffTheStageUndoAndFruitSwitchWorkInDevicePixels) {
    const TLayer& item = *scene().PaletteLayers->Front;
    const TPoint from = devicePointOn(item);
    devicePress(from);
    TLayer* copy = pointer().PressedLayer;
    ASSERT_NE(copy, nullptr);
    const TPoint onStage{600, 700};
    deviceDrag(onStage);
    deviceRelease(onStage);
    ASSERT_EQ(active().LayerCount(), 1);
    EXPECT_EQ(copy->Left, item.Left + onStage.X - from.X);
    EXPECT_EQ(copy->Top, item.Top + onStage.Y - from.Y);
    EXPECT_TRUE(active().CanUndo());

    // Dropped where its centre passes the stage's right edge, it is removed.
    const TPoint grip = devicePointOn(*copy);
    devicePress(grip);
    const TPoint offStage{game->Window.StageBounds.Right + copy->Width, grip.Y};
    deviceDrag(offStage);
    deviceRelease(offStage);
    EXPECT_EQ(active().LayerCount(), 0);

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(active().LayerCount(), 1);
    const TLayer placed = *active().Front;
    EXPECT_EQ(placed.Left, item.Left + onStage.X - from.X);

    RunCommand(*form, 5, findKind(*scene().ButtonLayers, 5));
    EXPECT_EQ(active().LayerCount(), 0);
    RunCommand(*form, 3, findKind(*scene().ButtonLayers, 3));
    ASSERT_EQ(active().LayerCount(), 1);
    EXPECT_EQ(active().Front->Left, placed.Left);
    EXPECT_EQ(active().Front->Top, placed.Top);
}

TEST_F(DenseScreen, ShapeCutsTheCornerInLogicalPixelsAndKeepsTheStage) {
    const QRegion shape = form->mask();
    EXPECT_TRUE(shape.contains(QPoint(300, 300)));
    EXPECT_TRUE(shape.contains(QPoint(700, 5)));
    EXPECT_TRUE(shape.contains(QPoint(20, 700)));
    EXPECT_TRUE(shape.contains(QPoint(507, 5)));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(30, 30)));
    EXPECT_FALSE(shape.contains(QPoint(507, 1)));
    // No logical pixel of the window shows a device pixel that the device shape cuts away.
    const QRegion device = form->DeviceShape();
    for (const QRect& rect : shape) {
        const QRect covered(rect.topLeft() * 2, rect.size() * 2);
        EXPECT_TRUE(QRegion(covered).subtracted(device).isEmpty()) << rect.x() << "," << rect.y();
    }
}

TEST_F(DenseScreen, PicturesLeaveTheGameAtTheDeviceResolution) {
    QTemporaryDir folder;
    const struct {
        const char* name;
        std::int32_t fileType;
    } exports[] = {{"whole.bmp", ftWholePicture}, {"fruit.bmp", ftFruitOnly}, {"whole.png", ftWholePicturePng}};
    for (const auto& e : exports) {
        const QString path = folder.filePath(QString::fromLatin1(e.name));
        ASSERT_TRUE(SaveAs(*game, path.toStdString(), e.fileType)) << e.name;
        EXPECT_EQ(QImage(path).size(), QSize(1184, 1346)) << e.name;
    }
    const std::optional<TDeviceBitmap> printed = ComposePrintBitmap(*game);
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->Width, 1184);
    EXPECT_EQ(printed->Height, 1346);
}

TEST_F(DenseScreen, DirtyDeviceRectanglesRepaintTheLogicalAreaAroundThem) {
    const TDevicePixels& device = form->DevicePixels();
    EXPECT_EQ(device.ToLogical(QRect(QPoint(11, 10), QPoint(20, 21))), QRect(QPoint(5, 5), QPoint(10, 10)));
    EXPECT_EQ(device.ToDevice(QRect(QPoint(5, 5), QPoint(10, 10))), QRect(QPoint(10, 10), QPoint(21, 21)));
    const TPoint at = device.ToBuffer(QPointF(10.5, 3.75));
    EXPECT_EQ(at.X, 21);
    EXPECT_EQ(at.Y, 7);
}

} // namespace
