// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameFixture.h"

#include "app/core/SceneAssembly.h"

namespace {

TEST(ScaleFactor, FollowsTheScreenSize) {
    struct Case {
        int width;
        int height;
        double scale;
    };
    const Case cases[] = {
        {1024, 768, 1.0},           {1920, 1080, 1.0},         {1024, 713, 1.0}, // the height test uses 713, not 714
        {1024, 712, 713.0 / 672.0}, {800, 600, 713.0 / 560.0},                   // the width then fits at that scale
        {600, 800, 848.0 / 560.0},                                               // the height fits, the width does not
        {600, 600, 848.0 / 560.0}, // the width test replaces the height's result
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ComputeScaleFactor(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

// The toolkit takes any number as its scale factor, and with 0, a negative one, nan or inf
// it opens no window; with 0.0001 or 1e9 one of no size.
TEST(BoundedScaleFactor, ReplacesOnlyANumberTheToolkitCannotShowAt) {
    struct Case {
        const char* asked;
        std::optional<double> used; // nothing: the asked one stands
    };
    for (const Case c :
         {Case{nullptr, std::nullopt}, Case{"", std::nullopt}, Case{"abc", std::nullopt}, Case{"2x", std::nullopt},
          Case{"1", std::nullopt}, Case{"0.5", std::nullopt}, Case{"3", std::nullopt}, Case{"32", std::nullopt},
          Case{"64", std::nullopt}, Case{"0", 1.0}, Case{"-1", 1.0}, Case{"nan", 1.0}, Case{"inf", 1.0},
          Case{"-inf", 1.0}, Case{"0.0001", kSmallestScaleFactor}, Case{"1e9", kLargestScaleFactor}}) {
        EXPECT_EQ(BoundedScaleFactor(c.asked), c.used) << (c.asked ? c.asked : "unset");
    }
}

TEST(GuessedDevicePixelRatio, TakesOnlyAPositiveNumberFromTheEnvironment) {
    const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
    const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    struct Case {
        const char* value; // nullptr: unset
        double ratio;
    };
    for (const Case c : {Case{nullptr, 1.0}, Case{"", 1.0}, Case{"2", 2.0}, Case{"1.5", 1.5}, Case{"0", 1.0},
                         Case{"-2", 1.0}, Case{"2x", 1.0}, Case{"abc", 1.0}, Case{"inf", 1.0}, Case{"nan", 1.0}}) {
        if (c.value == nullptr) {
            qunsetenv("QT_SCALE_FACTOR");
        } else {
            qputenv("QT_SCALE_FACTOR", c.value);
        }
        EXPECT_EQ(GuessedDevicePixelRatio(), c.ratio) << (c.value ? c.value : "unset");
    }
    if (wasSet) {
        qputenv("QT_SCALE_FACTOR", saved);
    } else {
        qunsetenv("QT_SCALE_FACTOR");
    }
}

TEST(FruitImageName, NamesTheTenFruitsOnly) {
    EXPECT_EQ(FruitImageName(1), "abc1");
    EXPECT_EQ(FruitImageName(10), "abc10");
    EXPECT_EQ(FruitImageName(0), "");
    EXPECT_EQ(FruitImageName(11), "");
}

using StartUp = GameFixture;

TEST_F(StartUp, LoadsTheFixedPicturesUnderTheirIndices) {
    const TPictureState& pictures = game->Pictures;
    EXPECT_EQ(pictures.CurrentFruit, 3);
    EXPECT_EQ(pictures.BackdropImage, 0);
    EXPECT_EQ(pictures.FruitImage, 2);
    EXPECT_EQ(pictures.BackgroundImage, 7);
    EXPECT_EQ(pictures.UndoAltImage, 8);
    EXPECT_EQ(pictures.RedoAltImage, 9);
    const TListOfImages& store = pictures.ImageStore;
    EXPECT_EQ(store.Items(pictures.FruitImage).Name, "abc3");
    EXPECT_EQ(store.Items(pictures.FruitImage).Width, 328);
    EXPECT_EQ(store.Items(0).Width, 592);
    EXPECT_EQ(store.Items(0).Height, 673);
    EXPECT_EQ(pictures.BackgroundPicter, &store.Items(7));
    EXPECT_GT(pictures.FirstPaletteImage, pictures.RedoAltImage);
    EXPECT_EQ(store.Items(pictures.FirstPaletteImage).Name.substr(0, 6), "MOVING");
}

TEST_F(StartUp, AssemblesEmptyScenesWithTheStartFruitActive) {
    EXPECT_EQ(scene().ActiveScene, &scene().Scene(3));
    for (int fruit = 1; fruit <= kFruitCount; ++fruit) {
        EXPECT_EQ(scene().Scene(fruit).Front, nullptr) << fruit;
    }
    ASSERT_NE(scene().UndoButton, nullptr);
    ASSERT_NE(scene().RedoButton, nullptr);
    EXPECT_EQ(scene().UndoButton->Kind, 17);
    EXPECT_EQ(scene().RedoButton->Kind, 18);
    EXPECT_NE(scene().PaletteLayers->Front, nullptr);
    EXPECT_EQ(scene().PanelLayers->LayerCount(), 29);
}

TEST_F(StartUp, ShrinksEverythingButTheBuffersOnASmallScreen) {
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        StartOn(screen.width(), screen.height());
        const bool small = screen.width() == 800;
        const TListOfImages& store = game->Pictures.ImageStore;
        EXPECT_EQ(store.Items(0).Width, small ? 464 : 592);
        EXPECT_EQ(store.Items(0).Height, small ? 528 : 673);
        EXPECT_EQ(game->Pictures.BackgroundPicter->Width, 848);
        EXPECT_EQ(game->Pictures.BackgroundPicter->Height, 713);
        EXPECT_EQ(scene().ScreenBuffer->Picter->Width, 848);
        EXPECT_EQ(scene().ScreenBuffer->Picter->Height, 714);
        // Panel 2 of the table (592, 25, 110, 60), the second-back layer of its list.
        const TLayer* panel = TListOfLayers::NextFrontward(scene().PanelLayers->BackLayer());
        ASSERT_NE(panel, nullptr);
        const TLayer expected = small ? TLayer{.Left = 464, .Top = 19, .Width = 87, .Height = 47}
                                      : TLayer{.Left = 592, .Top = 25, .Width = 110, .Height = 60};
        EXPECT_EQ(panel->Left, expected.Left);
        EXPECT_EQ(panel->Top, expected.Top);
        EXPECT_EQ(panel->Width, expected.Width);
        EXPECT_EQ(panel->Height, expected.Height);
    }
}

// The background drawn in bands of rows side by side equals the one drawn in one piece, for
// every split: panels, pictures and the softening meet at the bands' edges.
TEST_F(StartUp, BackgroundInBandsEqualsTheOneBandBackground) {
    // The design scale and a shrunk one, whose panels and pictures end at other rows.
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        StartOn(screen.width(), screen.height());
        TRGBPicter& background = *game->Pictures.BackgroundPicter;
        const std::size_t bytes = static_cast<std::size_t>(background.Width) * background.Height * kBytesPerPixel;
        auto composedIn = [&](std::int32_t bands) {
            // The plain white picture the start-up composes into.
            std::fill(background.Bits, background.Bits + bytes, 0xFF);
            ComposeBackgroundInBands(*game, bands);
            return std::vector<std::uint8_t>(background.Bits, background.Bits + bytes);
        };
        const std::vector<std::uint8_t> oneBand = composedIn(1);
        for (std::int32_t bands : {2, 3, 4, 7, 64}) {
            EXPECT_TRUE(composedIn(bands) == oneBand)
                << screen.width() << "x" << screen.height() << ", " << bands << " bands";
        }
    }
}

TEST(StartUpWithoutResources, KeepsTheNumberingAndReportsEachMissingPicture) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider provider(&none);
    platform::CapturedMessages messages;
    auto game = StartGame(1024, 768);
    EXPECT_EQ(game->Pictures.BackgroundImage, 7);
    EXPECT_EQ(game->Pictures.RedoAltImage, 9);
    EXPECT_EQ(game->Pictures.FirstPaletteImage, -1);
    // abc11, abc12, abc3, abc13 to abc16, abc18, abc19.
    EXPECT_EQ(messages.messages.size(), 9U);
    for (const auto& message : messages.messages) {
        EXPECT_EQ(message.text, "Error loading image");
    }
    // Only the panels and the strip, softened, on white: the stage stays a plain light grey.
    const TRGBPicter& background = *game->Pictures.BackgroundPicter;
    const std::uint8_t* middle = background.Bits + (300 * background.Width + 300) * 3;
    const std::uint8_t* corner = background.Bits + (100 * background.Width + 100) * 3;
    EXPECT_EQ(middle[0], middle[2]);
    EXPECT_EQ(middle[1], middle[2]);
    EXPECT_EQ(std::vector<std::uint8_t>(middle, middle + 3), std::vector<std::uint8_t>(corner, corner + 3));
    EXPECT_GE(middle[0], 0xE0);
}

} // namespace
