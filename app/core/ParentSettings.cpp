// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ParentSettings.h"

#include "app/core/KeyboardFocus.h"

namespace {

// Applies the parents' settings to a built game and answers whether a command may run. The toolbar
// and the command check share one test, so a button and its command are hidden together.
// ApplyParentSettings first takes hidden buttons away, then resizes the scenes' histories.
bool hidden(const TSettings& settings, std::int32_t kind) {
    return (kind == cmPrint && settings.HidePrintButton != 0) || (kind == cmClose && settings.HideCloseButton != 0);
}

} // namespace

void HideToolbarButtons(TGame& game) {
    TListOfLayers* buttons = game.Scene.ButtonLayers.get();
    if (buttons == nullptr) {
        return;
    }
    bool removed = false;
    for (TLayer* layer = buttons->Front; layer != nullptr;) {
        // Read before DeleteLayer, since a deleted layer's Next can no longer be followed.
        TLayer* next = layer->Next;
        if (hidden(game.Settings, layer->Kind)) {
            buttons->DeleteLayer(layer);
            removed = true;
        }
        layer = next;
    }
    if (removed) {
        game.Window.RenderPending = true;
    }
}

void ApplyParentSettings(TGame& game) {
    HideToolbarButtons(game);
    const auto steps = static_cast<std::int32_t>(game.Settings.UndoSteps);
    for (auto& scene : game.Scene.SceneLayers) {
        // A history of 10 steps takes 11 slots; scenes that already have the right count are left
        // untouched.
        if (scene != nullptr && scene->HistorySlotCount() != steps + 1) {
            scene->SetHistorySteps(steps);
        }
    }
}

bool CommandAvailable(const TGame& game, TCommandId command) {
    return !hidden(game.Settings, command);
}

void SayNameAtPickUp(const TGame& game, TShell& shell, const TLayer& pressed, const TLayer* part) {
    if (game.Settings.SayNameAtPickUp == 0 || part == nullptr) {
        return;
    }
    const TLayer* item = (pressed.Flags & lfPaletteSource) != 0 ? &pressed : PaletteItemShowing(game, *part);
    if (item != nullptr) {
        shell.SayName(*item);
    }
}
