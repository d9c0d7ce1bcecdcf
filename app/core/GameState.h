// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/SceneMark.h"
#include "dialogs/SettingsStore.h"
#include "graphics/GraphicsEx.h"
#include "graphics/ListOfImages.h"
#include "layers/ListOfLayers.h"
#include "layers/TruncToInt.h"
#include "pointer/Geometry.h"
#include "pointer/PointerState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The state of the main window, created once at start-up and handed to the window, the
// pointer interaction and the commands by reference. Nothing here knows about Qt, so a test
// can build a whole game and look into it.

inline constexpr std::int32_t kFruitCount = 10;
inline constexpr std::int32_t kStartFruit = 3;

// The design area every position of the layout is given in.
inline constexpr std::int32_t kDesignWidth = 848;
inline constexpr std::int32_t kDesignHeight = 713;
// The screen buffer and the assembly get one row more than the design area.
inline constexpr std::int32_t kAssemblyHeight = kDesignHeight + 1;

// A design coordinate or size in screen pixels: divided by the display scale and truncated
// toward zero, the one conversion used everywhere.
inline std::int32_t DesignToScreen(double design, double scale) {
    return TruncToInt32(design / scale);
}

// The size of a picture or buffer that spans the whole design area. Below scale 1 a design
// pixel covers more than one device pixel, and the area is allocated at its device size;
// otherwise at the full design size, whatever the scale.
inline std::int32_t DesignAreaExtent(std::int32_t design, double scale) {
    return scale < 1 ? DesignToScreen(design, scale) : design;
}

// The pictures of the main window and the indices the other parts of the game rely on.
struct TPictureState {
    TListOfImages ImageStore;
    std::int32_t CurrentFruit = kStartFruit;
    std::int32_t BackdropImage = kNoImage;
    std::int32_t FruitImage = kNoImage;
    std::int32_t BackgroundImage = kNoImage;
    TRGBPicter* BackgroundPicter = nullptr;
    std::int32_t UndoAltImage = kNoImage;
    std::int32_t RedoAltImage = kNoImage;
    std::int32_t FirstPaletteImage = kNoImage;
    // Design position of each fruit picture, by fruit number - 1.
    std::array<TPoint, kFruitCount> FruitPositions{};
};

// The layer lists and the screen buffer of the main window.
struct TSceneState {
    std::unique_ptr<TGraphicsEx> ScreenBuffer;
    std::unique_ptr<TListOfLayers> StageLayers;
    std::unique_ptr<TListOfLayers> PanelLayers;
    std::unique_ptr<TListOfLayers> PaletteLayers;
    std::unique_ptr<TListOfLayers> ButtonLayers;
    // The parts placed on each fruit, by fruit number - 1; each keeps its own history.
    std::array<std::unique_ptr<TListOfLayers>, kFruitCount> SceneLayers;
    // Always the scene of CurrentFruit; owns nothing.
    TListOfLayers* ActiveScene = nullptr;
    TLayer* UndoButton = nullptr;
    TLayer* RedoButton = nullptr;

    // The scene of a fruit numbered 1 to 10.
    TListOfLayers& Scene(std::int32_t fruit) const { return *SceneLayers.at(static_cast<std::size_t>(fruit - 1)); }
};

// The main window's pointer, with the snapshot its drags bracket.
struct TGamePointerState : TPointerState {
    // A snapshot of ActiveScene was taken at the press and awaits its commit; cleared by
    // UpdateUndoRedoButtons.
    bool SnapshotTaken = false;
};

struct TWindowState {
    bool RenderPending = true;
    // The background is still to be drawn (ComposeBackground): a start on one core leaves it to
    // the first composition, which the window runs while the window system maps it.
    bool BackgroundPending = false;
    TRect StageBounds;
    std::string StartDirectory;
    // Device pixels per logical pixel of the screen the pictures were made for.
    double DevicePixelRatio = 1.0;
    // The design area fills the screen, centred, instead of standing in its own window.
    bool FullScreen = false;
};

struct TGame {
    TGame() = default;
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    TPictureState Pictures;
    TSceneState Scene;
    TGamePointerState Pointer;
    TWindowState Window;
    TSettings Settings;
    // The ten scenes as last saved to a scene file or opened from one.
    TSceneMark SavedPicture;
};
