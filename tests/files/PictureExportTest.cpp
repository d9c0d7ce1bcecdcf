// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures that leave the game: what the whole picture and the fruit alone show, and the
// copy on the clipboard.
#include "app/PictureExport.h"
#include "app/core/Commands.h"
#include "graphics/Convolve5x5.h"
#include "layers/Compositor.h"
#include "tests/app/GameFixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// The stage composed and filtered as the window's background is, with nothing cut away.
QImage ComposedStage(const TGame& game, const TListOfLayers& stage) {
    const TRGBPicter& backdrop = game.Pictures.ImageStore.Items(game.Pictures.BackdropImage);
    std::unique_ptr<TRGBPicter, void (*)(TRGBPicter*)> picture(CreatePicter(backdrop.Width, backdrop.Height, 0xFFFFFF),
                                                               FreePicter);
    RenderLayers(*picture, stage);
    RenderLayers(*picture, *game.Scene.ActiveScene);
    Convolve5x5(*picture);
    return QImage(picture->Bits, picture->Width, picture->Height, picture->Width * 3, QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

QImage LoadedFile(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

class PictureExportTest : public GameFixture {
protected:
    void PlaceParts() {
        const std::int32_t first = game->Pictures.FirstPaletteImage;
        // A hat reaching into the top-left corner the window's shape cuts away.
        active().AddLayer(0, 0, first + 20, dmColorKey, lfMovable);
        active().AddLayer(300, 300, first + 4, dmColorKey, lfMovable);
    }
    QString PathOf(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

TEST_F(PictureExportTest, TheWholePictureIsWhiteOutsideTheWindowShapeAndTheFruitAloneIsNotCut) {
    struct Screen {
        int width;
        int height;
    };
    for (const Screen screen : {Screen{1024, 768}, Screen{800, 600}}) {
        SCOPED_TRACE(screen.width);
        StartOn(screen.width, screen.height);
        PlaceParts();
        const QImage composed = ComposedStage(*game, *scene().StageLayers);
        ASSERT_NE(composed.pixel(0, 0), kWhite) << "the backdrop's corner shows before it is cut away";

        ASSERT_TRUE(ExportPicture(*game, PathOf("whole.bmp").toStdString()));
        const QImage whole = LoadedFile(PathOf("whole.bmp"));
        ASSERT_EQ(whole.size(), composed.size());
        EXPECT_EQ(whole.pixel(0, 0), kWhite);
        // What the window shows is kept; what its shape hides is white, and the same shape decides.
        const QRegion shown = form->mask();
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb expected = shown.contains(QPoint(x, y)) ? composed.pixel(x, y) : kWhite;
                differing += whole.pixel(x, y) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);

        // The fruit alone stands on the filtered white where it stands on the stage, corners
        // included: nothing of it is cut.
        TListOfLayers fruitOnly(&game->Pictures.ImageStore);
        for (const TLayer* layer = scene().StageLayers->Front; layer != nullptr; layer = layer->Next) {
            if (layer->ImageIndex == game->Pictures.FruitImage) {
                fruitOnly.AddLayer(layer->Left, layer->Top, layer->ImageIndex, dmColorKey, lfStage);
            }
        }
        ASSERT_TRUE(ExportFruit(*game, PathOf("fruit.bmp").toStdString()));
        const QImage alone = LoadedFile(PathOf("fruit.bmp"));
        EXPECT_EQ(alone, ComposedStage(*game, fruitOnly));
        EXPECT_EQ(alone.pixel(3, 3), qRgb(245, 245, 245)) << "flat white, filtered";
    }
}

TEST_F(PictureExportTest, CtrlCPutsTheWholePictureOnTheClipboard) {
    PlaceParts();
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.clear();
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(clipboard.image().isNull()) << "Ctrl+Shift+C is no shortcut";

    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(ExportPicture(*game, PathOf("whole.bmp").toStdString()));
    const QImage copied = clipboard.image().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied, LoadedFile(PathOf("whole.bmp")));
}

} // namespace
