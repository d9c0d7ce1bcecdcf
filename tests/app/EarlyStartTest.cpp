// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EarlyStart.h"
#include "app/StartUp.h"

#include "graphics/Zlib.h"
#include "platform/Resources.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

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
