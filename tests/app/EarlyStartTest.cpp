// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopedVariable.h"

#include "app/core/DisplayRebuild.h"
#include "app/core/EarlyStart.h"
#include "app/core/FruitStage.h"
#include "app/core/StartUp.h"
#include "app/core/WindowComposer.h"

#include "graphics/Zlib.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct StartCase {
    int width;
    int height;
    double ratio;
    bool fullScreen;
};
// A window at the design scale, at two device pixels per pixel, and full screen (resampled).
constexpr StartCase kStartCases[] = {{1024, 768, 1.0, false}, {1280, 800, 2.0, false}, {1920, 1080, 1.0, true}};

// The names of the pictures a store loaded, in its order; the plain pictures (the background)
// have no name and are not loaded.
std::vector<std::string> namesLoaded(const TListOfImages& store) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < store.Count(); ++i) {
        if (!store.Items(i).Name.empty()) {
            names.push_back(store.Items(i).Name);
        }
    }
    return names;
}

// The names of the pictures a start at this scale with this fruit on stage notes ahead.
std::vector<std::string> namesNoted(double scale, std::int32_t fruit, bool laterLeftOut = false) {
    std::vector<std::string> names;
    for (const TPictureRequest& request : PicturesTheStartLoads(scale, fruit, laterLeftOut)) {
        names.push_back(request.Name);
    }
    return names;
}

// The pictures noted ahead are those the build loads, one for one and in its order, so every
// one of them is loaded ahead; the buttons' hover and pressed looks the start leaves for later
// are not among them, and once loaded they complete what a build that defers nothing loads.
TEST(EarlyStart, NotesThePicturesTheStartLoadsInItsOrder) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider{&resources};
    for (const StartCase c : kStartCases) {
        const auto game = StartGame(c.width, c.height, c.ratio, c.fullScreen);
        TListOfImages& store = game->Pictures.ImageStore;
        const std::vector<std::string> noted = namesNoted(store.ScaleFactor, kStartFruit, true);
        EXPECT_EQ(noted, namesLoaded(store)) << c.width << "x" << c.height;
        EXPECT_GT(noted.size(), 50U);
        store.LoadLaterImages();
        EXPECT_EQ(namesNoted(store.ScaleFactor, kStartFruit), namesLoaded(store)) << c.width << "x" << c.height;
    }
}

// A rebuild at another scale loads ahead what it loads, with the fruit then on stage.
TEST(EarlyStart, NotesThePicturesARebuildLoadsWithItsFruitOnStage) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider{&resources};
    const auto game = StartGame(1024, 768);
    PlaceFruitOnStage(*game, 7);
    const double scale = DisplayScaleFactor(1920, 1080, 1.0, true);
    RebuildAtScale(*game, scale);
    const TListOfImages& store = game->Pictures.ImageStore;
    EXPECT_EQ(namesNoted(scale, 7), namesLoaded(store));
    EXPECT_EQ(store.Items(game->Pictures.FruitImage).Name, FruitImageName(7));
}

// Loaded ahead or in order, the start gives the same pictures and the same first frame.
TEST(EarlyStart, PicturesLoadedAheadGiveTheSameGame) {
    platform::CompiledResources resources;
    platform::ScopedResourceProvider provider{&resources};
    for (const StartCase c : kStartCases) {
        const auto inOrder = StartGame(c.width, c.height, c.ratio, c.fullScreen);
        const auto ahead = StartGameSideBySide(c.width, c.height, c.ratio, c.fullScreen);
        const TListOfImages& expected = inOrder->Pictures.ImageStore;
        const TListOfImages& actual = ahead->Pictures.ImageStore;
        ASSERT_EQ(actual.Count(), expected.Count());
        for (std::int32_t i = 0; i < expected.Count(); ++i) {
            const TRGBPicter& want = expected.Items(i);
            const TRGBPicter& got = actual.Items(i);
            ASSERT_EQ(got.Width, want.Width) << want.Name;
            ASSERT_EQ(got.Height, want.Height) << want.Name;
            EXPECT_EQ(std::memcmp(got.Bits, want.Bits, static_cast<std::size_t>(want.Width) * want.Height * 3), 0)
                << want.Name << " at " << c.width << "x" << c.height;
            EXPECT_EQ(std::tie(got.KeyRed, got.KeyGreen, got.KeyBlue),
                      std::tie(want.KeyRed, want.KeyGreen, want.KeyBlue))
                << want.Name;
        }
        // With its background left to the first composition, the same first frame and the
        // same background.
        const auto later = StartGameSideBySide(c.width, c.height, c.ratio, c.fullScreen, true);
        EXPECT_TRUE(later->Window.BackgroundPending);
        for (TGame* game : {ahead.get(), later.get()}) {
            const TRGBPicter& buffer = *game->Scene.ScreenBuffer->Picter;
            TWindowComposer().Compose(*game, TRect{0, 0, buffer.Width, buffer.Height});
        }
        EXPECT_FALSE(later->Window.BackgroundPending);
        for (const auto pick : {+[](const TGame& game) { return game.Scene.ScreenBuffer->Picter.get(); },
                                +[](const TGame& game) { return game.Pictures.BackgroundPicter; }}) {
            const TRGBPicter& want = *pick(*ahead);
            const TRGBPicter& got = *pick(*later);
            ASSERT_EQ(std::tie(got.Width, got.Height), std::tie(want.Width, want.Height));
            EXPECT_EQ(std::memcmp(got.Bits, want.Bits, static_cast<std::size_t>(want.Width) * want.Height * 3), 0)
                << c.width << "x" << c.height;
        }
    }
}

// Asked for full screen with no screen size remembered, the early start builds the window.
TEST(EarlyStart, FullScreenWithoutAnAnswerBuildsTheWindow) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider provider(&none);
    platform::CapturedMessages shown;
    const ScopedVariable platform("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<TGame> game;
    {
        TEarlyStart early(true);
        game = early.Take(1920, 1080);
    }
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Pictures.ImageStore.ScaleFactor, 1.0);
}

// With the size of the screen it last filled, a full-screen start builds for that screen at
// once; the game is handed over only where the screen is
// the same.
TEST(EarlyStart, FullScreenWithARememberedSizeBuildsForItWithoutAsking) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider provider(&none);
    platform::CapturedMessages shown;
    const ScopedVariable platform("QT_QPA_PLATFORM", "offscreen");
    for (const bool sameScreen : {true, false}) {
        std::unique_ptr<TGame> game;
        {
            TEarlyStart early(true, TScreenSize{1920, 1080});
            game = sameScreen ? early.Take(1920, 1080) : early.Take(3840, 2160);
        }
        ASSERT_EQ(game != nullptr, sameScreen);
        if (game) {
            EXPECT_EQ(game->Pictures.ImageStore.ScaleFactor, DisplayScaleFactor(1920, 1080, 1.0, true));
            EXPECT_TRUE(game->Window.FullScreen);
        }
    }
}

// An early build larger than the largest screen measured (3840 x 2160 device pixels) is not
// made: a large scale factor, or a remembered size no screen the game met has, asks for one.
// The caller then builds for the real screen.
TEST(EarlyStart, MakesNoBuildLargerThanTheLargestScreenMeasured) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider provider(&none);
    platform::CapturedMessages shown;
    struct Case {
        const char* what;
        const char* factor;
        std::optional<TScreenSize> remembered;
        bool built;
        bool fullScreen;
    };
    const Case cases[] = {
        {"the factor 3", "3", std::nullopt, true, false},
        {"the factor 10", "10", std::nullopt, false, false},
        {"the factor 32", "32", std::nullopt, false, false},
        {"remembered 3840 x 2160", "1", TScreenSize{3840, 2160}, true, true},
        {"remembered 1920 x 1080 at 2", "2", TScreenSize{1920, 1080}, true, true},
        {"remembered 8192 x 8192", "1", TScreenSize{8192, 8192}, true, false},
        {"remembered 3840 x 2160 at 2", "2", TScreenSize{3840, 2160}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedVariable factor("QT_SCALE_FACTOR", c.factor);
        std::unique_ptr<TGame> game;
        {
            TEarlyStart early(c.remembered.has_value(), c.remembered);
            game = early.Take(c.remembered ? c.remembered->Width : 1024, c.remembered ? c.remembered->Height : 768);
        }
        ASSERT_EQ(game != nullptr, c.built);
        if (game) {
            EXPECT_EQ(game->Window.FullScreen, c.fullScreen) << "a size not used builds the window";
        }
    }
}

TEST(EarlyStart, HandsOverTheEarlyGameOnlyAtTheDesignScale) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider provider(&none);
    struct Case {
        int width;
        int height;
        bool early;
    };
    for (const Case c : {Case{1024, 768, true}, Case{1920, 1080, true}, Case{800, 600, false}}) {
        platform::CapturedMessages shown;
        std::unique_ptr<TGame> game;
        {
            TEarlyStart early;
            EXPECT_TRUE(shown.messages.empty()) << "held back until taken";
            game = early.Take(c.width, c.height);
        }
        EXPECT_EQ(game != nullptr, c.early) << c.width;
        // Every missing picture of the early build is reported once, through the sink that
        // was installed, and only when the early game is used.
        EXPECT_EQ(shown.messages.size(), c.early ? 9U : 0U) << c.width;
        if (game) {
            EXPECT_EQ(game->Pictures.ImageStore.ScaleFactor, 1.0);
            EXPECT_EQ(game->Scene.ActiveScene, &game->Scene.Scene(3));
        }
    }
}

TEST(EarlyStart, BuildsAtTheScaleFactorTheEnvironmentAsksFor) {
    platform::MemoryResources none;
    platform::ScopedResourceProvider provider(&none);
    platform::CapturedMessages shown;
    const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
    qputenv("QT_SCALE_FACTOR", "2");
    std::unique_ptr<TGame> game;
    {
        TEarlyStart early;
        game = early.Take(1280, 800);
    }
    if (wasSet) {
        qputenv("QT_SCALE_FACTOR", saved);
    } else {
        qunsetenv("QT_SCALE_FACTOR");
    }
    ASSERT_NE(game, nullptr);
    // What the start at that ratio in a window would build, so the caller keeps it.
    EXPECT_EQ(game->Pictures.ImageStore.ScaleFactor, DisplayScaleFactor(1280, 800, 2.0, false));
    EXPECT_EQ(game->Scene.ScreenBuffer->Picter->Width,
              StartGame(1280, 800, 2.0, false)->Scene.ScreenBuffer->Picter->Width);
}

TEST(EarlyStart, RaisesTheEarlyBuildsErrorWhereItIsTaken) {
    platform::MemoryResources damaged;
    damaged.add("ABC11", {1, 2, 3, 4, 5, 6, 7, 8});
    platform::ScopedResourceProvider provider(&damaged);
    platform::CapturedMessages shown;
    {
        TEarlyStart early;
        EXPECT_THROW(early.Take(1024, 768), TDecompressionError);
    }
    TEarlyStart early;
    EXPECT_EQ(early.Take(800, 600), nullptr) << "a rebuild at the right scale reports it instead";
}

} // namespace
