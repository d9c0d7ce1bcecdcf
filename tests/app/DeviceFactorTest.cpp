// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/FileCommands.h"
#include "app/core/Commands.h"
#include "app/core/DisplayRebuild.h"
#include "dialogs/SettingsStore.h"
#include "layers/SceneFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// FNV-1a over the composed window picture: short enough to keep in a test, and any changed
// pixel changes it.
std::uint64_t composedChecksum(const TGame& game) {
    const TRGBPicter& buffer = *game.Scene.ScreenBuffer->Picter;
    std::uint64_t hash = 14695981039346656037ULL;
    const std::size_t bytes = static_cast<std::size_t>(buffer.Width) * buffer.Height * 3;
    for (std::size_t i = 0; i < bytes; ++i) {
        hash = (hash ^ buffer.Bits[i]) * 1099511628211ULL;
    }
    return hash;
}

using PlainScreen = GameFixture;

// The window composed at one device pixel per design pixel, as it was before pictures could
// be drawn at any density: at start, with two parts placed, and after a fruit switch.
TEST_F(PlainScreen, ComposesTheWindowExactlyAsBefore) {
    form->grab();
    const std::uint64_t atStart = composedChecksum(*game);
    const TLayer& item = *scene().PaletteLayers->Front;
    active().AddLayer(200, 200, item.ImageIndex, dmColorKey, lfMovable);
    active().AddLayer(-5, 690, item.ImageIndex, dmColorKey, lfMovable);
    form->Invalidate(std::nullopt);
    form->grab();
    const std::uint64_t withParts = composedChecksum(*game);
    RunCommand(*form, 5, findKind(*scene().ButtonLayers, 5));
    form->grab();
    const std::uint64_t afterSwitch = composedChecksum(*game);
    EXPECT_EQ(atStart, 0x40574796c4ffee3cULL);
    EXPECT_EQ(withParts, 0x386f072af5cb597cULL);
    EXPECT_EQ(afterSwitch, 0x99df6422246c8370ULL);
}

} // namespace

namespace {

TEST(DisplayScale, IsTheSmallScreenScaleOverTheRatioOrTheLargestFullScreenZoom) {
    struct Case {
        int width;
        int height;
        double ratio;
        bool fullScreen;
        double scale;
    };
    const Case cases[] = {
        {1024, 768, 1.0, false, 1.0},          {800, 600, 1.0, false, 713.0 / 560},
        {1280, 800, 2.0, false, 0.5},          {800, 600, 2.0, false, 713.0 / 560 / 2},
        {1920, 1080, 1.0, true, 713.0 / 1080}, {1024, 768, 1.0, true, 713.0 / 768},
        {1280, 800, 2.0, true, 713.0 / 1600},  {848, 713, 1.0, true, 1.0},
        {3840, 1080, 1.0, true, 713.0 / 1080},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DisplayScaleFactor(c.width, c.height, c.ratio, c.fullScreen), c.scale)
            << c.width << "x" << c.height << " at " << c.ratio << (c.fullScreen ? " full screen" : "");
    }
}

// Whatever the ratio, a window is composed at no more device pixels than the screen has, and
// at some: a large ratio leaves a screen of a few logical pixels, less than the margin kept
// for the desktop's panels. Where the picture fits, the scale is the one it always was.
TEST(DisplayScale, AWindowNeverTakesMoreDevicePixelsThanTheScreenHas) {
    struct Screen {
        int width;
        int height;
    };
    for (const Screen device : {Screen{800, 600}, Screen{1024, 768}, Screen{1920, 1080}, Screen{3840, 2160}}) {
        for (const double ratio : {0.5, 1.0, 1.25, 2.0, 3.0, 10.0, 16.0, 19.0, 20.0, 32.0, 64.0}) {
            const int width = static_cast<int>(device.width / ratio);
            const int height = static_cast<int>(device.height / ratio);
            const double scale = DisplayScaleFactor(width, height, ratio, false);
            const double deviceWidth = width * ratio;
            const double deviceHeight = height * ratio;
            ASSERT_TRUE(std::isfinite(scale) && scale > 0) << device.width << " at " << ratio;
            EXPECT_LE(kDesignWidth / scale, deviceWidth * (1 + 1e-9)) << device.width << " at " << ratio;
            EXPECT_LE(kDesignHeight / scale, deviceHeight * (1 + 1e-9)) << device.width << " at " << ratio;
            const double smallScreenScale = ComputeScaleFactor(width, height) / ratio;
            const bool fits = std::isfinite(smallScreenScale) && smallScreenScale > 0 &&
                              kDesignWidth / smallScreenScale <= deviceWidth &&
                              kDesignHeight / smallScreenScale <= deviceHeight;
            if (fits) {
                EXPECT_EQ(scale, smallScreenScale) << device.width << " at " << ratio;
            } else {
                EXPECT_DOUBLE_EQ(scale, std::max(kDesignWidth / deviceWidth, kDesignHeight / deviceHeight))
                    << device.width << " at " << ratio;
            }
        }
    }
}

struct TPlacedPart {
    std::int32_t DesignLeft;
    std::int32_t DesignTop;
    std::int32_t ImageIndex;
};

// A scene saved by a game at one density opens in a game at any other with every part on the
// same design position. All these scales are 1 or below, where no two design positions share
// a device pixel, so nothing may move at all.
TEST(SceneAcrossDensities, OpensWithEveryPartOnItsDesignPosition) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider{&resources};
    struct Screen {
        int width;
        int height;
        double ratio;
        bool fullScreen;
    };
    const Screen screens[] = {
        {1024, 768, 1.0, false},
        {1280, 800, 2.0, false},
        {1280, 800, 1.5, false},
        {1920, 1080, 1.0, true},
    };
    std::vector<std::unique_ptr<TGame>> games;
    for (const Screen& s : screens) {
        games.push_back(StartGame(s.width, s.height, s.ratio, s.fullScreen));
    }
    const std::int32_t part = games.front()->Pictures.FirstPaletteImage;
    const TPlacedPart parts[] = {{301, 207, part}, {0, 0, part + 1}, {591, 672, part + 2}, {-7, 33, part}};
    QTemporaryDir folder;
    for (std::size_t from = 0; from < games.size(); ++from) {
        TGame& saving = *games[from];
        const double savedAt = saving.Pictures.ImageStore.ScaleFactor;
        saving.Scene.Scene(4).Clear();
        for (const TPlacedPart& p : parts) {
            saving.Scene.Scene(4).AddLayer(DesignToScreen(p.DesignLeft, savedAt), DesignToScreen(p.DesignTop, savedAt),
                                           p.ImageIndex, dmColorKey, lfMovable);
        }
        const std::string file = folder.filePath(QString::number(from) + ".mvs").toStdString();
        ASSERT_TRUE(SaveAs(saving, file, ftSceneFile));
        for (std::size_t to = 0; to < games.size(); ++to) {
            TGame& opening = *games[to];
            const double openedAt = opening.Pictures.ImageStore.ScaleFactor;
            ASSERT_TRUE(LoadSceneFile(opening, file));
            const TListOfLayers& scene = opening.Scene.Scene(4);
            ASSERT_EQ(scene.LayerCount(), 4);
            const TLayer* layer = scene.BackLayer();
            for (const TPlacedPart& p : parts) {
                EXPECT_EQ(ScreenToDesign(layer->Left, openedAt), p.DesignLeft) << from << " to " << to;
                EXPECT_EQ(ScreenToDesign(layer->Top, openedAt), p.DesignTop) << from << " to " << to;
                EXPECT_EQ(layer->Width, opening.Pictures.ImageStore.Items(p.ImageIndex).Width);
                layer = TListOfLayers::NextFrontward(layer);
            }
        }
    }
}

std::vector<TLayer> recordsOf(const TListOfLayers& list) {
    std::vector<TLayer> records;
    for (const TLayer* layer = list.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
        TLayer copy = *layer;
        copy.Next = copy.Prev = nullptr;
        records.push_back(copy);
    }
    return records;
}

bool sameRecords(const std::vector<TLayer>& a, const std::vector<TLayer>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TLayer& x, const TLayer& y) {
        return x.ImageIndex == y.ImageIndex && x.Left == y.Left && x.Top == y.Top && x.Width == y.Width &&
               x.Height == y.Height && x.DrawMode == y.DrawMode && x.Flags == y.Flags;
    });
}

using FullScreen = GameFixture;

// What the scenes become when saved now and opened in a game made for this screen.
std::vector<std::vector<TLayer>> scenesOpenedAt(TGame& game, bool fullScreen, const std::string& file) {
    EXPECT_TRUE(SaveAs(game, file, ftSceneFile));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    auto other = StartGame(screen.width(), screen.height(), 1.0, fullScreen);
    EXPECT_TRUE(LoadSceneFile(*other, file));
    std::vector<std::vector<TLayer>> scenes;
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        scenes.push_back(recordsOf(other->Scene.Scene(fruit)));
    }
    return scenes;
}

TEST_F(FullScreen, F11CoversTheScreenAndBringsTheWindowBackWithEveryPartAndStep) {
    // Two undoable steps on the apple, one part on the lemon, and a drag still held.
    const TLayer& item = *scene().PaletteLayers->Front;
    dragFromPalette(item, QPoint(301, 211));
    dragFromPalette(*scene().PaletteLayers->Front->Next, QPoint(250, 405));
    scene().Scene(1).AddLayer(117, 333, item.ImageIndex, dmColorKey, lfMovable);
    press(*pointOn(*active().Front));
    dragTo(QPoint(280, 420));
    const QPoint windowPlace(37, 21);
    form->move(windowPlace);
    QTemporaryDir folder;
    const std::string file = folder.filePath("held.mvs").toStdString();

    key(Qt::Key_F11, Qt::NoModifier);
    ASSERT_TRUE(form->FullScreen());
    EXPECT_EQ(pointer().PressedLayer, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->geometry(), screen);
    EXPECT_TRUE(form->mask().isEmpty());

    // The design area at the largest zoom that fits, centred.
    const double scale = game->Pictures.ImageStore.ScaleFactor;
    EXPECT_DOUBLE_EQ(scale, DisplayScaleFactor(screen.width(), screen.height(), 1.0, true));
    const TRGBPicter& backdrop = game->Pictures.ImageStore.Items(game->Pictures.BackdropImage);
    const QSize area(DesignToScreen(kDesignWidth, scale), backdrop.Height + DesignToScreen(40, scale));
    EXPECT_TRUE(area.width() >= screen.width() - 1 || area.height() >= screen.height() - 1);
    EXPECT_EQ(form->DevicePixels().Offset,
              QPoint((screen.width() - area.width()) / 2, (screen.height() - area.height()) / 2));

    // Around the area and in the stage's cut-away corner: one calm colour; on the stage the
    // composed picture.
    const QImage shown = form->grab().toImage();
    const QPoint offset = form->DevicePixels().Offset;
    const QColor fill = shown.pixelColor(0, screen.height() / 2);
    EXPECT_EQ(shown.pixelColor(screen.width() - 1, 0), fill);
    EXPECT_EQ(shown.pixelColor(offset + QPoint(3, 3)), fill);
    EXPECT_NE(fill, QColor(Qt::black));
    const QPoint onStage(300, 300);
    const TRGBPicter& buffer = *game->Scene.ScreenBuffer->Picter;
    const std::uint8_t* bgr = buffer.Bits + (onStage.y() * buffer.Width + onStage.x()) * 3;
    EXPECT_EQ(shown.pixelColor(offset + onStage), QColor(bgr[2], bgr[1], bgr[0]));

    // The parts stand where saving in the window and opening full screen would put them,
    // and the history (the held drag's drop, the second part) is there to step through.
    key(Qt::Key_F11, Qt::NoModifier);
    ASSERT_FALSE(form->FullScreen());
    const auto windowedScenes = scenesOpenedAt(*game, false, file);
    key(Qt::Key_F11, Qt::NoModifier);
    ASSERT_TRUE(form->FullScreen());
    const auto fullScreenScenes = scenesOpenedAt(*game, true, file);
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        EXPECT_TRUE(sameRecords(recordsOf(scene().Scene(fruit)), fullScreenScenes[fruit - 1])) << fruit;
    }
    const std::vector<TLayer> settled = recordsOf(active());
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(active().LayerCount(), 1);
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(sameRecords(recordsOf(active()), settled));

    // Back in the window, at its place, shaped again; the parts come back as they went.
    key(Qt::Key_F11, Qt::NoModifier);
    ASSERT_FALSE(form->FullScreen());
    EXPECT_EQ(form->pos(), windowPlace);
    EXPECT_FALSE(form->mask().isEmpty());
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        EXPECT_TRUE(sameRecords(recordsOf(scene().Scene(fruit)), windowedScenes[fruit - 1])) << fruit;
    }
}

TEST_F(FullScreen, EscLeavesFullScreenAndDoesNothingInTheWindow) {
    const QPoint windowPlace(37, 21);
    form->move(windowPlace);
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(form->FullScreen());
    EXPECT_EQ(form->pos(), windowPlace);
    key(Qt::Key_F11, Qt::NoModifier);
    ASSERT_TRUE(form->FullScreen());
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(form->FullScreen());
    EXPECT_EQ(form->pos(), windowPlace);
    EXPECT_FALSE(form->mask().isEmpty());
}

// The buttons and the palette are made anew at the other scale: the pointer resting on one of
// them must not keep the old record, which the next move would read.
TEST_F(FullScreen, ThePointerRestingOnAButtonOrAPaletteItemLetsGoOfItAcrossTheChange) {
    const auto shape = [this] { return form->cursor().shape(); };
    const struct {
        const char* what;
        std::function<TLayer*()> layer;
        int key;
    } cases[] = {
        {"a button into full screen", [this] { return findKind(*scene().ButtonLayers, cmAbout); }, Qt::Key_F11},
        {"a palette item back to the window", [this] { return scene().PaletteLayers->Front; }, Qt::Key_Escape},
        {"a palette item into full screen", [this] { return scene().PaletteLayers->Front->Next; }, Qt::Key_F11},
        {"a button back to the window", [this] { return findKind(*scene().ButtonLayers, cmHelp); }, Qt::Key_F11},
    };
    // Where the window's pointer meets the layer (the tests' screen has one pixel a device pixel).
    const auto pointerOn = [this](const TLayer& layer) {
        const auto on = pointOn(layer);
        EXPECT_TRUE(on.has_value());
        EXPECT_EQ(form->DevicePixels().Ratio, 1.0);
        return on.value_or(QPoint()) + form->DevicePixels().Offset;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLayer* layer = c.layer();
        ASSERT_NE(layer, nullptr);
        hoverTo(pointerOn(*layer));
        ASSERT_EQ(pointer().HoverLayer, layer);
        const bool wasFullScreen = form->FullScreen();
        key(c.key, Qt::NoModifier);
        ASSERT_NE(form->FullScreen(), wasFullScreen);
        EXPECT_EQ(pointer().HoverLayer, nullptr);
        EXPECT_EQ(shape(), Qt::ArrowCursor);
        // The next move enters the layer made anew.
        TLayer* again = c.layer();
        hoverTo(pointerOn(*again));
        EXPECT_EQ(pointer().HoverLayer, again);
    }
}

TEST_F(FullScreen, TheChoiceIsRememberedAndOlderSettingsReadAsAWindow) {
    TSettings settings;
    LoadSettings(settings);
    EXPECT_EQ(settings.FullScreen, 0);
    SaveSettings(settings);
    const QString path = QString::fromStdString(SettingsFilePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("stnFullScreen"));
    file.close();

    key(Qt::Key_F11, Qt::NoModifier);
    LoadSettings(settings);
    EXPECT_EQ(settings.FullScreen, 1);
    key(Qt::Key_F11, Qt::NoModifier);
    LoadSettings(settings);
    EXPECT_EQ(settings.FullScreen, 0);
}

} // namespace
