// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/StartUp.h"

#include "app/core/SceneAssembly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// Room left for the desktop's panels when the design area is shrunk to fit.
constexpr double kScreenMargin = 40.0;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Where each fruit picture's top-left corner stands on the stage, in design pixels.
constexpr std::array<TPoint, kFruitCount> kFruitPositions{{
    {243, 125}, // Lemon
    {290, 119}, // Cherry
    {262, 128}, // Apple
    {86, 158},  // Pumpkin
    {251, 185}, // Peach
    {293, 145}, // Pineapple
    {248, 142}, // Tomato
    {249, 191}, // Orange
    {229, 140}, // Watermelon
    {296, 147}, // Pear
}};

} // namespace

double ComputeScaleFactor(std::int32_t screenWidth, std::int32_t screenHeight) {
    double scale = 1.0;
    const double width = screenWidth;
    const double height = screenHeight;
    // The height is tested first; the width test then replaces its result, which only
    // happens when the width is still too small and so gives the larger factor.
    if (height < kDesignHeight / scale) {
        scale = kDesignHeight / (height - kScreenMargin);
    }
    if (width < kDesignWidth / scale) {
        scale = kDesignWidth / (width - kScreenMargin);
    }
    return scale;
}

namespace {

// A scale factor as the toolkit reads one: a number, with nothing else but spaces around it.
std::optional<double> ParsedScaleFactor(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const double ratio = std::strtod(text, &end);
    if (end == text) {
        return std::nullopt;
    }
    while (*end == ' ') {
        ++end;
    }
    return *end == '\0' ? std::optional(ratio) : std::nullopt;
}

} // namespace

double GuessedDevicePixelRatio() {
    const std::optional<double> ratio = ParsedScaleFactor(std::getenv("QT_SCALE_FACTOR"));
    return ratio && std::isfinite(*ratio) && *ratio > 0 ? *ratio : 1.0;
}

std::optional<double> BoundedScaleFactor(const char* asked) {
    const std::optional<double> ratio = ParsedScaleFactor(asked);
    if (!ratio) {
        // The toolkit ignores it as well.
        return std::nullopt;
    }
    if (!std::isfinite(*ratio) || *ratio <= 0) {
        return 1.0;
    }
    if (*ratio < kSmallestScaleFactor) {
        return kSmallestScaleFactor;
    }
    if (*ratio > kLargestScaleFactor) {
        return kLargestScaleFactor;
    }
    return std::nullopt;
}

std::string FruitImageName(std::int32_t fruit) {
    if (fruit < 1 || fruit > kFruitCount) {
        return {};
    }
    return "abc" + std::to_string(fruit);
}

double DisplayScaleFactor(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                          bool fullScreen) {
    // The largest zoom at which the whole design area fits the screen's device pixels.
    const double deviceWidth = screenWidth * devicePixelRatio;
    const double deviceHeight = screenHeight * devicePixelRatio;
    const double fit = std::max(kDesignWidth / deviceWidth, kDesignHeight / deviceHeight);
    if (fullScreen) {
        return fit;
    }
    // Past the zoom that fills the screen no detail can show, and a large ratio leaves a screen
    // of a few logical pixels, which the margin for the desktop's panels would make a size of
    // nothing or less: the window then gets the zoom that fits.
    const double scale = ComputeScaleFactor(screenWidth, screenHeight) / devicePixelRatio;
    const bool fitKnown = std::isfinite(fit) && fit > 0;
    return fitKnown && !(std::isfinite(scale) && scale >= fit) ? fit : scale;
}

void PrepareImagesAtScale(TGame& game, std::int32_t designWidth, std::int32_t designHeight, double scale) {
    TPictureState& pictures = game.Pictures;
    pictures.FirstPaletteImage = kNoImage;
    pictures.ImageStore.ScaleFactor = scale;

    // This order gives the indices 0 to 9 that the stage table uses.
    TListOfImages& store = pictures.ImageStore;
    // The backdrop has no transparent pixels: resampled, its edge is blended.
    pictures.BackdropImage = store.AddImage("abc11", TPictureKind::Opaque);
    store.AddImage("abc12");
    pictures.FruitImage = store.AddImage(FruitImageName(pictures.CurrentFruit));
    store.AddImage("abc13");
    store.AddImage("abc14");
    store.AddImage("abc15");
    store.AddImage("abc16");
    // The background keeps the full design size at every scale from 1 up.
    pictures.BackgroundImage =
        store.AddPlainImage(DesignAreaExtent(designWidth, scale), DesignAreaExtent(designHeight - 1, scale), kWhite);
    pictures.BackgroundPicter = &store.Items(pictures.BackgroundImage);
    pictures.UndoAltImage = store.AddImage("abc18");
    pictures.RedoAltImage = store.AddImage("abc19");
    pictures.FruitPositions = kFruitPositions;
}

std::unique_ptr<TGame> StartGame(std::int32_t screenWidth, std::int32_t screenHeight) {
    return StartGame(screenWidth, screenHeight, 1.0, false);
}

std::unique_ptr<TGame> StartGame(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                 bool fullScreen) {
    return StartGame(screenWidth, screenHeight, devicePixelRatio, fullScreen, ResourcePictures());
}

std::unique_ptr<TGame> StartGame(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                 bool fullScreen, TPictureLoader& loader, bool backgroundLater) {
    auto game = std::make_unique<TGame>();
    game->Pictures.ImageStore.Loader = &loader;
    game->Pointer = {};
    game->Pictures.CurrentFruit = kStartFruit;
    game->Window.DevicePixelRatio = devicePixelRatio;
    game->Window.FullScreen = fullScreen;
    // The buttons' hover and pressed looks load once the first frame is shown
    // (TListOfImages::LoadLaterImages), or as soon as a button needs one.
    game->Pictures.ImageStore.DeferLaterImages = true;
    game->Window.BackgroundPending = backgroundLater;
    PrepareImagesAtScale(*game, kDesignWidth, kAssemblyHeight,
                         DisplayScaleFactor(screenWidth, screenHeight, devicePixelRatio, fullScreen));
    AssembleScene(*game, kDesignWidth, kAssemblyHeight);
    game->Pictures.ImageStore.Loader = &ResourcePictures();
    return game;
}
