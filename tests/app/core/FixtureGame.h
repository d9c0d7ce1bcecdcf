// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/Commands.h"
#include "app/core/GamePointer.h"
#include "app/core/GameState.h"
#include "app/core/LayoutTable.h"
#include "app/core/Shell.h"
#include "platform/Resources.h"
#include "tests/support/BitmapFixture.h"

#include <memory>
#include <optional>
#include <vector>

// A window for the game's pointer and commands that only records what it is asked: the
// pointer shape, the timer, and the file and dialog commands with whether the pointer was
// settled when they ran.
class FakeWindow : public TShell {
public:
    explicit FakeWindow(TGame& game) : game_(game), pointer(game, *this) {}

    void Invalidate(const std::optional<TRect>& /*area*/) override { ++invalidations; }
    void ShowPointer(TPointerShape shape) override { this->shape = shape; }
    void StartHoverTimer() override { timerRunning = true; }
    void StopHoverTimer() override { timerRunning = false; }
    TPoint PointerPosition() const override { return screenPointer; }
    TPoint WindowPosition() const override { return window; }
    void MoveWindowBy(std::int32_t dx, std::int32_t dy) override { window = {window.X + dx, window.Y + dy}; }

    void RepaintNow() override {}
    void CloseWindow() override { record(cmClose); }
    void SaveToFile() override { record(cmSave); }
    void OpenFromFile() override { record(cmOpen); }
    void PrintPicture() override { record(cmPrint); }
    void ShowOptions() override { record(cmOptions); }
    void ShowHelp() override { record(cmHelp); }
    void ShowAbout() override { record(cmAbout); }
    void CopyPicture() override { record(cmCopy); }
    void ToggleFullScreen() override { record(cmFullScreen); }

    void ShowLayerFeedback(const TLayer& layer) override { named.push_back(layer.Kind); }
    void ReleaseHintBalloon() override { ++balloonsReleased; }

    // A command the window ran, and whether the scene was settled then: nothing pressed and
    // the number of parts on the scene.
    struct Ran {
        TCommandId Command;
        bool PointerFree;
        std::int32_t Parts;
    };

    TGame& game_;
    TGamePointer pointer;
    int invalidations = 0;
    TPointerShape shape = TPointerShape::Arrow;
    bool timerRunning = false;
    TPoint screenPointer;
    TPoint window{100, 50};
    std::vector<std::int32_t> named;
    int balloonsReleased = 0;
    std::vector<Ran> ran;

private:
    void record(TCommandId command) {
        ran.push_back({command, game_.Pointer.PressedLayer == nullptr, game_.Scene.ActiveScene->LayerCount()});
    }
};

// A game of a stage, one palette item and one toolbar button, on pictures made in code.
class FixtureGame {
public:
    static constexpr std::int32_t kPartKind = 50;
    static constexpr TPoint kPaletteItem{650, 100};
    static constexpr TPoint kNewButton{20, 680};

    FixtureGame() {
        fixture::AddSolidBmpResource(pictures_, "PART", 20, 30, 0x804020, 0x00FF00);
        fixture::AddSolidBmpResource(pictures_, "NEW", 30, 30, 0x2040A0, 0x00FF00);
        TListOfImages& store = game.Pictures.ImageStore;
        const std::int32_t part = store.AddImage("PART");
        TSceneState& scene = game.Scene;
        for (auto& list : scene.SceneLayers) {
            list = std::make_unique<TListOfLayers>(&store);
        }
        scene.ActiveScene = &scene.Scene(game.Pictures.CurrentFruit);
        scene.PaletteLayers = std::make_unique<TListOfLayers>(&store);
        scene.PaletteLayers->AddLayerOfKind(kPaletteItem.X, kPaletteItem.Y, part, dmColorKey, lfPaletteSource,
                                            kPartKind);
        scene.ButtonLayers = std::make_unique<TListOfLayers>(&store);
        const TButtonLook look = ButtonLookForKind(cmNew);
        scene.ButtonLayers->AddButton(kNewButton.X, kNewButton.Y, "NEW", "NEW", "NEW", cmNew, look.DrawMode,
                                      look.Flags);
        game.Window.StageBounds = {0, 0, 602, 673};
        window = std::make_unique<FakeWindow>(game);
    }

    TPointerTracker& tracker() { return window->pointer.Tracker(); }
    TListOfLayers& active() { return *game.Scene.ActiveScene; }

    // The pointer at a client point: a move there without a button held.
    void hover(TPoint at) {
        window->screenPointer = {window->window.X + at.X, window->window.Y + at.Y};
        tracker().Move(at, false);
    }
    // Presses on the palette item and drags its copy to the client point, still held.
    TLayer* dragCopyTo(TPoint at) {
        const TPoint on{kPaletteItem.X + 10, kPaletteItem.Y + 15};
        tracker().Press(on);
        TLayer* copy = game.Pointer.PressedLayer;
        tracker().Move({on.X + at.X - kPaletteItem.X, on.Y + at.Y - kPaletteItem.Y}, true);
        return copy;
    }

    TGame game;
    std::unique_ptr<FakeWindow> window;

private:
    platform::MemoryResources pictures_;
    platform::ScopedResourceProvider provider_{&pictures_};
};
