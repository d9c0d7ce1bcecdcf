// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FruitStage.h"
#include "app/PictureExport.h"
#include "app/core/SceneAssembly.h"
#include "app/core/StartUp.h"
#include "platform/qt/CompiledResources.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t> backgroundBytes(const TGame& game) {
    const TRGBPicter& background = *game.Pictures.BackgroundPicter;
    return {background.Bits,
            background.Bits + static_cast<std::size_t>(background.Width) * background.Height * kBytesPerPixel};
}

int layerCount(const TListOfLayers& list) {
    int count = 0;
    for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        ++count;
    }
    return count;
}

struct Screen {
    int width;
    int height;
    double ratio;
};
// The design scale, a shrunk one and one drawn from the twice-size pictures.
constexpr Screen kScreens[] = {{1024, 768, 1.0}, {800, 600, 1.0}, {2560, 1600, 2.0}};

// With its decorations drawn into the backdrop, the stage gives the same background at every
// fruit and the same exported picture as the stage that draws them at each composition.
TEST(StageDecorations, DrawnIntoTheBackdropLeaveTheBackgroundAndTheExportAsTheyWere) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider(&resources);
    for (const Screen& screen : kScreens) {
        auto drawn = StartGame(screen.width, screen.height, screen.ratio, false);
        auto flattened = StartGame(screen.width, screen.height, screen.ratio, false);
        const int stageLayers = layerCount(*flattened->Scene.StageLayers);
        ASSERT_TRUE(FlattenStageDecorations(*flattened)) << screen.width;
        // Only the backdrop and the fruit are left on the stage.
        EXPECT_EQ(layerCount(*flattened->Scene.StageLayers), 2);
        EXPECT_GT(stageLayers, 2);
        // The start fruit first, then every fruit in turn, the start fruit again last.
        for (const std::int32_t fruit : {kStartFruit, 1, 2, 4, 5, 6, 7, 8, 9, 10, kStartFruit}) {
            for (TGame* game : {drawn.get(), flattened.get()}) {
                if (game->Pictures.CurrentFruit != fruit) {
                    PlaceFruitOnStage(*game, fruit);
                }
                ComposeBackground(*game);
            }
            EXPECT_TRUE(backgroundBytes(*drawn) == backgroundBytes(*flattened))
                << screen.width << "x" << screen.height << ", fruit " << fruit;
        }
        EXPECT_EQ(WholePictureImage(*drawn), WholePictureImage(*flattened)) << screen.width;
    }
}

// A decoration reaching past the backdrop's edge would lose its outer part: nothing is drawn
// in then, and the stage stays as it was.
TEST(StageDecorations, StayOnTheirOwnWhenOneReachesPastTheBackdrop) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider(&resources);
    auto game = StartGame(1024, 768);
    TListOfLayers& stage = *game->Scene.StageLayers;
    TLayer* decoration = TListOfLayers::NextFrontward(stage.BackLayer());
    ASSERT_NE(decoration, nullptr);
    ASSERT_NE(decoration->ImageIndex, game->Pictures.FruitImage);
    const TRGBPicter& backdrop = game->Pictures.ImageStore.Items(game->Pictures.BackdropImage);
    decoration->Left = backdrop.Width - decoration->Width / 2;
    const std::vector<std::uint8_t> before(backdrop.Bits, backdrop.Bits + static_cast<std::size_t>(backdrop.Width) *
                                                                              backdrop.Height * kBytesPerPixel);
    const int layers = layerCount(stage);

    EXPECT_FALSE(FlattenStageDecorations(*game));
    EXPECT_EQ(layerCount(stage), layers);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), backdrop.Bits));
}

} // namespace
