// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/LateSoundLoad.h"
#include "app/core/WindowComposer.h"
#include "layers/Compositor.h"
#include "platform/qt/PluginLibrary.h"
#include "platform/qt/SoundPlayer.h"
#include "pointer/DirtyRects.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>

namespace {

using MainForm = GameFixture;

TEST_F(MainForm, IsSizedAndShapedByTheBackdrop) {
    struct Case {
        QSize screen;
        QSize window;
        TRect stageBounds;
        int ellipseLeft;
        int ellipseTop;
        int ellipseFar; // exclusive
    };
    const Case cases[] = {
        {{1024, 768}, {848, 713}, {0, 0, 602, 673}, 6, 3, 1008},
        {{800, 600}, {664, 559}, {0, 0, 474, 528}, 4, 2, 792},
    };
    for (const Case& c : cases) {
        StartOn(c.screen.width(), c.screen.height());
        EXPECT_EQ(form->size(), c.window);
        EXPECT_EQ(game->Window.StageBounds, c.stageBounds);
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(form->windowTitle(), "FRUITS");

        const QRegion shape = form->mask();
        const int stageWidth = c.stageBounds.Right - 10;
        const int stageHeight = c.stageBounds.Bottom;
        // The ellipse's top point, the middle of the stage, the palette column, the strip.
        const int middle = (c.ellipseLeft + c.ellipseFar) / 2;
        EXPECT_TRUE(shape.contains(QPoint(middle, c.ellipseTop + 1)));
        EXPECT_FALSE(shape.contains(QPoint(middle, c.ellipseTop - 1)));
        EXPECT_TRUE(shape.contains(QPoint(stageWidth / 2, stageHeight / 2)));
        EXPECT_TRUE(shape.contains(QPoint(stageWidth, 0)));
        EXPECT_TRUE(shape.contains(QPoint(c.window.width() - 1, 0)));
        EXPECT_TRUE(shape.contains(QPoint(0, stageHeight)));
        EXPECT_TRUE(shape.contains(QPoint(0, c.window.height() - 1)));
        // The cut-away corner.
        EXPECT_FALSE(shape.contains(QPoint(0, 0)));
        EXPECT_FALSE(shape.contains(QPoint(stageWidth / 20, stageWidth / 20)));
        EXPECT_FALSE(shape.contains(QPoint(0, stageHeight - 1)));
    }
}

TEST_F(MainForm, DesignScalePointsOfTheShape) {
    const QRegion shape = form->mask();
    EXPECT_TRUE(shape.contains(QPoint(300, 300)));
    EXPECT_TRUE(shape.contains(QPoint(700, 5)));
    EXPECT_TRUE(shape.contains(QPoint(20, 700)));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(30, 30)));
}

TEST_F(MainForm, IsCentredInTheMaximisedAreaWithOnlyTheTopKeptOnScreen) {
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    const int left = (area.width() - form->width()) / 2;
    const int top = std::max(0, (area.height() - form->height()) / 2);
    EXPECT_EQ(form->pos(), QPoint(left, top));
}

TEST_F(MainForm, ComposesOnlyWhenAChangeIsWaiting) {
    form->repaint();
    const int afterFirst = form->CompositionCount();
    EXPECT_GE(afterFirst, 1);
    EXPECT_FALSE(game->Window.RenderPending);
    form->repaint();
    EXPECT_EQ(form->CompositionCount(), afterFirst);
    form->Invalidate(TRect{10, 10, 20, 20});
    form->repaint();
    EXPECT_EQ(form->CompositionCount(), afterFirst + 1);
}

TEST_F(MainForm, ShowsTheComposedBufferOnScreen) {
    // A part placed in the middle of the stage must appear in the window's own pixels.
    const TLayer* item = scene().PaletteLayers->Front;
    ASSERT_NE(item, nullptr);
    TLayer* part = active().AddLayer(200, 200, item->ImageIndex, dmColorKey, lfMovable);
    form->Invalidate(std::nullopt);
    const QImage shown = form->grab().toImage();
    const TRGBPicter& picture = game->Pictures.ImageStore.Items(part->ImageIndex);
    int matching = 0;
    int opaque = 0;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            if (!TListOfImages::IsOpaqueAt(picture, x + 1, y + 1)) {
                continue;
            }
            ++opaque;
            const std::uint8_t* bgr = picture.Bits + (y * picture.Width + x) * 3;
            matching += shown.pixelColor(200 + x, 200 + y) == QColor(bgr[2], bgr[1], bgr[0]);
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(matching, opaque);
}

TEST_F(MainForm, RegistersTheGrabHandFromItsResource) {
    const TLayer* item = scene().PaletteLayers->Front;
    ASSERT_NE(item, nullptr);
    hoverTo(*pointOn(*item));
    const QCursor cursor = form->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(cursor.pixmap().isNull());
}

} // namespace

namespace {

TEST_F(MainForm, PaintsAnAreaWithTheBuffersPixelsAtTheirPlaces) {
    // A part straddling the area's edges, so the area holds more than one colour.
    const TLayer* item = scene().PaletteLayers->Front;
    ASSERT_NE(item, nullptr);
    active().AddLayer(120, 50, item->ImageIndex, dmColorKey, lfMovable);
    form->Invalidate(std::nullopt);
    form->grab(); // composes the whole picture once
    const TRGBPicter& buffer = *game->Scene.ScreenBuffer->Picter;
    for (const QRect area : {QRect(137, 59, 61, 45), QRect(0, 0, 3, 2), QRect(800, 700, 48, 13)}) {
        const QImage shown = form->grab(area).toImage();
        ASSERT_EQ(shown.size(), area.size());
        int differing = 0;
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const std::uint8_t* bgr =
                    buffer.Bits + (static_cast<std::size_t>(area.top() + y) * buffer.Width + area.left() + x) * 3;
                differing += shown.pixelColor(x, y) != QColor(bgr[2], bgr[1], bgr[0]);
            }
        }
        EXPECT_EQ(differing, 0) << area.x() << "," << area.y();
    }
}

std::vector<std::uint8_t> bufferBytes(const TGame& game) {
    const TRGBPicter& buffer = *game.Scene.ScreenBuffer->Picter;
    return {buffer.Bits, buffer.Bits + static_cast<std::size_t>(buffer.Width) * buffer.Height * 3};
}

// The sound library is not needed until the pointer comes over the window; a game shown
// and left alone does not load it.
TEST_F(MainForm, LoadsTheSoundLibraryOnlyOnceThePointerComesOverIt) {
    TLoadSoundAtFirstPointer loader(*form);
    QPaintEvent paint(form->rect());
    QApplication::sendEvent(form.get(), &paint);
    QApplication::processEvents();
    EXPECT_FALSE(TSoundPlayer::OutputLibrary().LoadStarted());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(TSoundPlayer::OutputLibrary().LoadStarted());
}

TEST_F(MainForm, ClosingItEndsTheGameEvenWithAnotherWindowOpen) {
    // The help viewer is a window of its own; closing the game must still end the loop.
    QWidget viewer;
    viewer.show();
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    bool timedOut = false;
    QTimer::singleShot(5000, form.get(), [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}

using WindowComposition = GameFixture;

TEST_F(WindowComposition, RecomposingTheChangedAreasGivesTheWholeCompositionsPixels) {
    const TLayer& item = *scene().PaletteLayers->Front;
    TLayer* below = active().AddLayer(200, 200, item.ImageIndex, dmColorKey, lfMovable);
    TLayer* above = active().AddLayer(210, 205, item.ImageIndex, dmColorKey, lfMovable);
    TLayer* button = findKind(*scene().ButtonLayers, 12);
    TWindowComposer composer;
    const TRect whole{0, 0, 848, 714};
    composer.Compose(*game, whole);

    // A part moved from under another, a button changing its look, a part at the edge.
    TPointerState& state = pointer();
    state.LastPointerPos = {0, 0};
    const TRect moved = DragLayerBy(state, 15, 12, *below);
    SetButtonState(button, lsHover, game->Pictures.ImageStore);
    const TRect hovered = *UnionDirtyRect(button, button);
    TLayer* edge = active().AddLayer(-5, 690, item.ImageIndex, dmColorKey, lfMovable);
    const TRect atEdge = *UnionDirtyRect(edge, edge);
    for (const TRect& area : {moved, hovered, atEdge}) {
        composer.Compose(*game, area);
    }
    const std::vector<std::uint8_t> partial = bufferBytes(*game);
    composer.Compose(*game, whole);
    EXPECT_EQ(partial, bufferBytes(*game));
    EXPECT_NE(above, nullptr);
}

} // namespace

namespace {

// The window's pixels land where they belong on any surface it is painted on: converted
// straight into a 32-bit picture, drawn through the painter onto any other, and moved along
// where the surface's origin is not the window's.
TEST_F(MainForm, PaintsTheBuffersPixelsOntoEverySurfaceAtItsPlace) {
    const TLayer* item = scene().PaletteLayers->Front;
    ASSERT_NE(item, nullptr);
    active().AddLayer(300, 250, item->ImageIndex, dmColorKey, lfMovable);
    form->Invalidate(std::nullopt);
    form->grab();
    const TRGBPicter& buffer = *game->Scene.ScreenBuffer->Picter;
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
        for (const QPoint at : {QPoint(0, 0), QPoint(5, 7)}) {
            QImage surface(form->size() + QSize(at.x(), at.y()), format);
            surface.fill(Qt::black);
            form->render(&surface, at);
            int differing = 0;
            for (int y = 0; y < buffer.Height; y += 3) {
                for (int x = 0; x < form->width(); x += 3) {
                    if (!form->DeviceShape().contains(QPoint(x, y))) {
                        continue;
                    }
                    const std::uint8_t* bgr = buffer.Bits + (static_cast<std::size_t>(y) * buffer.Width + x) * 3;
                    differing += surface.pixelColor(at + QPoint(x, y)) != QColor(bgr[2], bgr[1], bgr[0]);
                }
            }
            EXPECT_EQ(differing, 0) << "format " << format << " at " << at.x() << "," << at.y();
        }
    }
    // Painted through a region, the pixels outside it are left as they were.
    QImage surface(form->size(), QImage::Format_RGB32);
    surface.fill(Qt::black);
    // The region is drawn from its bounding rectangle's corner, here at its own place.
    form->render(&surface, QPoint(300, 300), QRegion(300, 300, 50, 40).united(QRegion(400, 300, 50, 40)));
    const std::uint8_t* bgr = buffer.Bits + (static_cast<std::size_t>(320) * buffer.Width + 320) * 3;
    EXPECT_EQ(surface.pixelColor(320, 320), QColor(bgr[2], bgr[1], bgr[0]));
    EXPECT_EQ(surface.pixelColor(375, 320), QColor(Qt::black)) << "between the region's rectangles";
}

} // namespace
