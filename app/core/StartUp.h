// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The display scale for a screen of this size: 1.0 when the design area fits, else the
// divisor that makes it fit with 40 pixels to spare.
double ComputeScaleFactor(std::int32_t screenWidth, std::int32_t screenHeight);

// The image store's scale for a screen of this logical size and device pixel ratio: the
// small-screen scale divided by the ratio, so one division gives device pixels everywhere.
// Full screen, the design area gets the largest zoom that fits the screen's device pixels;
// a window never gets a larger one (a large ratio on a small screen). A plain window on a
// plain screen gives exactly ComputeScaleFactor.
double DisplayScaleFactor(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                          bool fullScreen);

// The device pixel ratio the toolkit will most likely give the screen, known before it starts:
// the scale factor asked for in the environment (QT_SCALE_FACTOR), else 1. A wrong guess costs
// only time: the game is then built again at the ratio the toolkit reports.
double GuessedDevicePixelRatio();

// The toolkit's scale factors the game starts with: at a smaller one its pictures and the
// toolkit's text are too small to see, at a larger one the screen is a few logical pixels wide.
constexpr double kSmallestScaleFactor = 0.5;
constexpr double kLargestScaleFactor = 64.0;

// The scale factor the toolkit should start with instead of the one asked for (the text of
// QT_SCALE_FACTOR): 1 for a number that is not finite and positive, the nearest bound for one
// outside kSmallestScaleFactor to kLargestScaleFactor; nothing where the asked one stands,
// and for a text that is no number, which the toolkit ignores itself.
std::optional<double> BoundedScaleFactor(const char* asked);

// "abc1" to "abc10" for the fruits 1 to 10, empty for any other number.
std::string FruitImageName(std::int32_t fruit);

// Creates the image store at this scale and loads the fixed pictures in their fixed order, so
// the stage table can name them by index.
void PrepareImagesAtScale(TGame& game, std::int32_t designWidth, std::int32_t designHeight, double scale);

// A fresh game for a screen of this size: the pictures prepared and the scene assembled,
// ready for the main window; the buttons' hover and pressed looks wait in the image store
// until LoadLaterImages, which the window calls once its first frame is shown.
std::unique_ptr<TGame> StartGame(std::int32_t screenWidth, std::int32_t screenHeight);
// The same for a screen with this device pixel ratio, in a window or full screen.
std::unique_ptr<TGame> StartGame(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                 bool fullScreen);
// The same with the pictures from this loader (pictures loaded ahead); the game's store loads
// from the resources again afterwards. With backgroundLater the background is drawn by the
// first composition instead (TWindowState::BackgroundPending).
std::unique_ptr<TGame> StartGame(std::int32_t screenWidth, std::int32_t screenHeight, double devicePixelRatio,
                                 bool fullScreen, TPictureLoader& loader, bool backgroundLater = false);
