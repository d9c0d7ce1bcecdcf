// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/core/DisplayRebuild.h"
#include "app/core/FruitStage.h"
#include "graphics/Zlib.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>
#include <vector>

namespace {

// The resources of another provider with one picture damaged, at both its sizes: its bytes are
// no zlib stream.
class DamagedPicture : public platform::ResourceProvider {
public:
    DamagedPicture(const platform::ResourceProvider& real, std::string_view name)
        : real_(real), key_(platform::resourceKey(name)) {}
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override {
        return findAtScale(name, platform::ResourceScale::Single);
    }
    std::optional<std::span<const std::uint8_t>> findAtScale(std::string_view name,
                                                             platform::ResourceScale scale) const override {
        if (platform::resourceKey(name) == key_) {
            return std::span<const std::uint8_t>(damaged_);
        }
        return real_.findAtScale(name, scale);
    }

private:
    const platform::ResourceProvider& real_;
    std::string key_;
    std::vector<std::uint8_t> damaged_ = std::vector<std::uint8_t>(64, 0x5A);
};

using DisplayRebuild = GameFixture;

// The new pictures are built before the old ones go: a rebuild that fails on the way leaves
// the game at its old scale, playing, with its parts; a later rebuild that succeeds goes on
// as usual.
TEST_F(DisplayRebuild, AFailedRebuildLeavesTheGamePlayingAsItWas) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const double scale = game->Pictures.ImageStore.ScaleFactor;
    const double fullScreenScale = DisplayScaleFactor(screen.width(), screen.height(), 1.0, true);
    ASSERT_NE(fullScreenScale, scale);
    const TLayer& item = *scene().PaletteLayers->Front;
    press(*pointOn(item));
    dragTo(QPoint(301, 211));
    release(QPoint(301, 211));
    ASSERT_EQ(active().LayerCount(), 1);
    const QImage before = form->grab().toImage();
    const std::int32_t pictures = game->Pictures.ImageStore.Count();

    {
        const DamagedPicture damaged(*platform::resourceProvider(), "abc12");
        const platform::ScopedResourceProvider provider(&damaged);
        EXPECT_THROW(form->SetFullScreen(true), TDecompressionError);
    }
    EXPECT_FALSE(form->FullScreen());
    EXPECT_EQ(game->Pictures.ImageStore.ScaleFactor, scale);
    EXPECT_EQ(game->Pictures.ImageStore.Count(), pictures);
    ASSERT_EQ(active().LayerCount(), 1);
    EXPECT_EQ(active().Front->Left, 301 - (pointOn(item)->x() - item.Left));
    form->Invalidate(std::nullopt);
    EXPECT_EQ(form->grab().toImage(), before);

    // Still playing: a fruit switch and back, an undo, and full screen once the picture reads.
    RunCommand(*form, 5, findKind(*scene().ButtonLayers, 5));
    EXPECT_EQ(game->Pictures.CurrentFruit, 5);
    RunCommand(*form, 3, findKind(*scene().ButtonLayers, 3));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(active().LayerCount(), 0);
    form->SetFullScreen(true);
    EXPECT_TRUE(form->FullScreen());
    EXPECT_DOUBLE_EQ(game->Pictures.ImageStore.ScaleFactor, fullScreenScale);
}

// The rebuild frees the buttons and the palette: a button or item the pointer rests on is
// forgotten with them, so neither the hover timer's next tick nor the next move reads it.
TEST_F(DisplayRebuild, ForgetsTheButtonOrItemThePointerRestsOn) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const double scales[] = {DisplayScaleFactor(screen.width(), screen.height(), 1.0, true),
                             game->Pictures.ImageStore.ScaleFactor};
    for (const bool button : {true, false}) {
        for (const double scale : scales) {
            const TLayer* rested = button ? findKind(*scene().ButtonLayers, 5) : scene().PaletteLayers->Front;
            hoverTo(*pointOn(*rested));
            ASSERT_EQ(pointer().HoverLayer, rested);
            RebuildAtScale(*game, scale);
            EXPECT_EQ(pointer().HoverLayer, nullptr) << (button ? "a button" : "an item") << " at scale " << scale;
            ticks(2);
        }
    }
}

// A rebuild draws the stage's decorations into the backdrop, as the start does after its first
// frame (which leaves every picture as it was, StageDecorations): only the backdrop and the
// fruit stay on the stage.
TEST_F(DisplayRebuild, DrawsTheDecorationsIntoTheBackdropAsTheStartDoes) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_GT(scene().StageLayers->LayerCount(), 2);
    RebuildAtScale(*game, DisplayScaleFactor(screen.width(), screen.height(), 1.0, true));
    EXPECT_EQ(scene().StageLayers->LayerCount(), 2);
    EXPECT_FALSE(FlattenStageDecorations(*game));
}

} // namespace
