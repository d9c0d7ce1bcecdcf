// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UndoRedoButtons.h"

#include <utility>

namespace {

// Each availability change swaps the button's normal picture with the one held aside, so the
// two pictures always sit in the right places.
void alignButton(TLayer* button, bool available, std::int32_t& altImage) {
    if (button == nullptr) {
        return;
    }
    const bool shownAvailable = (button->Flags & lfDisabled) == 0;
    if (available == shownAvailable) {
        return;
    }
    std::swap(button->NormalImage, altImage);
    if (available) {
        button->Flags &= ~lfDisabled;
    } else {
        button->Flags |= lfDisabled;
    }
    button->ImageIndex = button->NormalImage;
}

} // namespace

void UpdateUndoRedoButtons(TGame& game) {
    const TListOfLayers& active = *game.Scene.ActiveScene;
    alignButton(game.Scene.UndoButton, active.CanUndo(), game.Pictures.UndoAltImage);
    alignButton(game.Scene.RedoButton, active.CanRedo(), game.Pictures.RedoAltImage);
    game.Pointer.SnapshotTaken = false;
}
