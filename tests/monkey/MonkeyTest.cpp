// SPDX-License-Identifier: GPL-3.0-or-later
// Random pointer, key and timer input against the real window, with the layer lists checked
// after every event. PIPPA_MONKEY_STEPS sets the number of events (the build sets the default),
// PIPPA_MONKEY_SEED the seed (default a fixed one); a failure names the seed and the step,
// so the run can be replayed, and PIPPA_MONKEY_TRACE=1 prints every action on the way.
#include "tests/monkey/Monkey.h"
#include "app/PrintPicture.h"
#include "dialogs/HtmlHlp.h"
#include "platform/qt/PluginLibrary.h"
#include "tests/monkey/LayerInvariants.h"
#include "tests/monkey/ModalAnswerer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// The build chooses how many events a run has unless PIPPA_MONKEY_STEPS says otherwise.
constexpr std::int64_t kDefaultSteps = PIPPA_MONKEY_DEFAULT_STEPS;
// Fewer events than this may miss the fruit buttons and the dialogs by chance.
constexpr std::int64_t kThoroughSteps = 20000;
constexpr std::uint64_t kDefaultSeed = 20261220;
// The answerer's choices come from the run's seed, kept apart from the monkey's own.
constexpr std::uint64_t kAnswerSeedOffset = 0x9E3779B97F4A7C15ULL;

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? value : fallback;
}

// Messages a run may show: the file failures a random Save or Open runs into, and the error
// report of a file that is no scene file, with the decompressor's own words. Anything else
// (a missing picture, an unknown or internal error) is a fault.
bool ExpectedMessage(const std::string& text) {
    static const char* const kExpected[] = {
        "Can't open the file",
        "Can't read the file",
        "Can't create the file",
        "Can't write to file",
        "data error",
        "buffer error",
        "incorrect header check",
        "incorrect data check",
        "incorrect length check",
        "unknown compression method",
        "too many length or distance symbols",
    };
    static const std::string kInvalidData = "invalid ";
    return std::any_of(std::begin(kExpected), std::end(kExpected),
                       [&](const char* expected) { return text == expected; }) ||
           text.rfind(kInvalidData, 0) == 0;
}

std::int32_t PartsOnStage(const TGame& game) {
    std::int32_t parts = 0;
    for (std::int32_t fruit = 1; fruit <= kFruitCount; ++fruit) {
        parts += game.Scene.Scene(fruit).LayerCount();
    }
    return parts;
}

TEST(Monkey, RandomInputKeepsEveryLayerListSound) {
    const auto steps = static_cast<std::int64_t>(EnvironmentNumber("PIPPA_MONKEY_STEPS", kDefaultSteps));
    const std::uint64_t seed = EnvironmentNumber("PIPPA_MONKEY_SEED", kDefaultSeed);
    // PIPPA_MONKEY_TRACE=1 prints every action before it is performed, for a replay.
    const bool trace = EnvironmentNumber("PIPPA_MONKEY_TRACE", 0) != 0;
    std::printf("monkey: seed %llu, %lld steps (PIPPA_MONKEY_SEED, PIPPA_MONKEY_STEPS)\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(steps));
    std::fflush(stdout);

    // F1 finds the built help file, as the game beside it does (the viewer: HelpViewerLibraryName.cpp).
    // Print finds the built printing library, as the game beside it does.
    PrintLibrary().ResetForTesting(PIPPA_MONKEY_PRINT_LIBRARY);
    QDir::setCurrent(QStringLiteral(PIPPA_MONKEY_HELP_FOLDER));

    TGameSession session;
    TModalAnswerer answerer(session.FilesFolder(), seed ^ kAnswerSeedOffset);
    // PIPPA_MONKEY_ANY_FILE=1 lets a random Open pick exported pictures as well, which the
    // error report of a damaged file then has to handle.
    answerer.OpenAnyFile = EnvironmentNumber("PIPPA_MONKEY_ANY_FILE", 0) != 0;
    TMonkey monkey(session, seed);
    const TGame& game = session.Game();
    ASSERT_EQ(CheckGameInvariants(game), "");

    std::int32_t fruitSwitches = 0;
    std::int32_t mostParts = 0;
    std::int32_t fruit = game.Pictures.CurrentFruit;
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t step = 1; step <= steps; ++step) {
        const TMonkey::TAction action = monkey.Next();
        if (trace) {
            std::printf("monkey: step %lld: %s\n", static_cast<long long>(step), action.Describe().c_str());
            std::fflush(stdout);
        }
        monkey.Perform(action);
        const std::string fault = CheckGameInvariants(game);
        ASSERT_EQ(fault, "") << "seed " << seed << ", step " << step << " of " << steps << "; the last actions:\n"
                             << monkey.RecentActions();
        if (game.Pictures.CurrentFruit != fruit) {
            fruit = game.Pictures.CurrentFruit;
            ++fruitSwitches;
        }
        mostParts = std::max(mostParts, PartsOnStage(game));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("monkey: %lld steps in %.1f s:", static_cast<long long>(steps), seconds);
    for (int kind = 0; kind < static_cast<int>(TMonkey::TActionKind::kCount); ++kind) {
        const auto actionKind = static_cast<TMonkey::TActionKind>(kind);
        std::printf(" %s %d,", TMonkey::KindName(actionKind), monkey.Performed(actionKind));
    }
    std::printf(" fruit switches %d, most parts placed at once %d\n", fruitSwitches, mostParts);
    for (const auto& [what, times] : answerer.Answers()) {
        std::printf("monkey: dialog %s: %d\n", what.c_str(), times);
    }
    // The help viewer is no modal dialog: it stays open beside the game once shown.
    std::map<std::string, int> windows;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            ++windows[window->metaObject()->className()];
        }
    }
    for (const auto& [className, count] : windows) {
        std::printf("monkey: open window at the end: %s: %d\n", className.c_str(), count);
    }
    std::map<std::string, int> messages;
    for (const auto& message : session.Messages().messages) {
        ++messages[message.caption + ": " + message.text];
        EXPECT_EQ(message.caption, "Error") << message.text;
        EXPECT_TRUE(ExpectedMessage(message.text)) << message.text;
    }
    for (const auto& [text, times] : messages) {
        std::printf("monkey: message \"%s\": %d\n", text.c_str(), times);
    }

    // A run that never placed a part, switched a fruit or reached a dialog tested little.
    if (steps >= kThoroughSteps) {
        EXPECT_GT(mostParts, 0);
        EXPECT_GT(fruitSwitches, 0);
        EXPECT_GT(answerer.AnswerCount(), 0);
    }
}

} // namespace
