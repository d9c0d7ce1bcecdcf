// SPDX-License-Identifier: GPL-3.0-or-later
// The quicker paths of a dense screen give the pixels of the plain ones: the background
// composed in bands, kept fruit pictures and the partial repaint of a fruit switch.
#include "GameFixture.h"

#include "app/core/Commands.h"
#include "app/core/FruitStage.h"
#include "app/core/SceneAssembly.h"
#include "app/core/WindowComposer.h"

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const TRGBPicter& picture) {
    const std::size_t size = static_cast<std::size_t>(picture.Width) * picture.Height * kBytesPerPixel;
    return {picture.Bits, picture.Bits + size};
}

// A background holding something other than a composition: whatever the layers leave
// uncovered must come out of the bands as out of one piece.
void fillWithNoise(TRGBPicter& picture) {
    std::uint32_t state = 12345;
    const std::size_t size = static_cast<std::size_t>(picture.Width) * picture.Height * kBytesPerPixel;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245U + 12345U;
        picture.Bits[i] = static_cast<std::uint8_t>(state >> 16);
    }
}

TEST(BackgroundBands, ComposeThePixelsOfOnePieceAtEveryDensity) {
    struct Screen {
        int width;
        int height;
        double ratio;
        bool fullScreen;
    };
    for (const Screen screen : {Screen{1024, 768, 1.0, false}, Screen{1280, 800, 2.0, false},
                                Screen{1920, 1080, 1.0, true}, Screen{3840, 2160, 1.0, true}}) {
        auto game = StartGame(screen.width, screen.height, screen.ratio, screen.fullScreen);
        PlaceFruitOnStage(*game, 4);
        TRGBPicter& background = *game->Pictures.BackgroundPicter;
        fillWithNoise(background);
        const std::vector<std::uint8_t> stale = bytesOf(background);
        ComposeBackgroundInBands(*game, 1);
        const std::vector<std::uint8_t> whole = bytesOf(background);
        for (const int bands : {2, 3, 8, 100000}) {
            std::memcpy(background.Bits, stale.data(), stale.size());
            ComposeBackgroundInBands(*game, bands);
            EXPECT_EQ(bytesOf(background), whole) << screen.width << "x" << screen.height << " in " << bands;
        }
    }
}

// The whole window composed in place in bands gives what composing it aside in two halves gives,
// over a buffer holding noise (its row past the background keeps what it held under the
// layers), with parts across the bands' edges.
TEST(WindowBands, ComposeThePixelsOfOnePieceAtEveryDensity) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider{&resources};
    struct Screen {
        int width;
        int height;
        double ratio;
        bool fullScreen;
    };
    for (const Screen screen :
         {Screen{1024, 768, 1.0, false}, Screen{1280, 800, 2.0, false}, Screen{3840, 2160, 1.0, true}}) {
        auto game = StartGame(screen.width, screen.height, screen.ratio, screen.fullScreen);
        TSceneState& scene = game->Scene;
        ASSERT_NE(scene.PaletteLayers->Front, nullptr);
        const TLayer& item = *scene.PaletteLayers->Front;
        TRGBPicter& buffer = *scene.ScreenBuffer->Picter;
        for (std::int32_t top = -10; top < buffer.Height; top += buffer.Height / 7) {
            scene.ActiveScene->AddLayer(top % 500 + 40, top, item.ImageIndex, dmColorKey, lfMovable);
        }
        fillWithNoise(buffer);
        const std::vector<std::uint8_t> stale = bytesOf(buffer);
        // The reference: the left and the right half, each composed aside and copied in.
        TWindowComposer composer;
        composer.Compose(*game, TRect{0, 0, buffer.Width / 2, buffer.Height});
        composer.Compose(*game, TRect{buffer.Width / 2, 0, buffer.Width, buffer.Height});
        const std::vector<std::uint8_t> whole = bytesOf(buffer);
        for (const int bands : {1, 2, 3, 8, 100000}) {
            std::memcpy(buffer.Bits, stale.data(), stale.size());
            TWindowComposer::ComposeWholeInBands(*game, bands);
            EXPECT_EQ(bytesOf(buffer), whole) << screen.width << "x" << screen.height << " in " << bands;
        }
        // Whole rows are composed in place and nothing outside them is touched.
        std::memcpy(buffer.Bits, stale.data(), stale.size());
        const std::int32_t top = buffer.Height / 3;
        const std::int32_t bottom = buffer.Height - 1;
        composer.Compose(*game, TRect{0, top, buffer.Width, bottom});
        const std::size_t rowBytes = static_cast<std::size_t>(buffer.Width) * kBytesPerPixel;
        std::vector<std::uint8_t> expected = stale;
        std::memcpy(expected.data() + top * rowBytes, whole.data() + top * rowBytes, (bottom - top) * rowBytes);
        EXPECT_EQ(bytesOf(buffer), expected) << screen.width << "x" << screen.height << " rows";
    }
}

// The game on a screen of 1280 × 800 logical pixels at two device pixels each.
class DenseSwitch : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        form.reset();
        game = StartGame(1280, 800, 2.0, false);
        form = std::make_unique<TMainForm>(*game);
        form->show();
        QApplication::processEvents();
    }
};

TEST_F(DenseSwitch, SwitchingBackAndForthShowsWhatAFreshCompositionShows) {
    const TLayer* item = scene().PaletteLayers->Front;
    ASSERT_NE(item, nullptr);
    for (const int fruit : {3, 4}) {
        game->Scene.Scene(fruit).AddLayer(300 + 40 * fruit, 300, item->ImageIndex, dmColorKey, lfMovable);
    }
    for (const int fruit : {4, 3, 4, 5, 4}) {
        RunCommand(*form, fruit, findKind(*scene().ButtonLayers, fruit));
        form->repaint();
    }
    const std::vector<std::uint8_t> shown = bytesOf(*scene().ScreenBuffer->Picter);

    // The same state reached the plain way: the fruit decoded afresh, the background in one
    // piece and the whole window composed.
    TListOfImages& store = game->Pictures.ImageStore;
    store.AddImage(&store.Items(game->Pictures.FruitImage), FruitImageName(4));
    ComposeBackgroundInBands(*game, 1);
    form->Invalidate(std::nullopt);
    form->repaint();
    EXPECT_EQ(shown, bytesOf(*scene().ScreenBuffer->Picter));
}

} // namespace
