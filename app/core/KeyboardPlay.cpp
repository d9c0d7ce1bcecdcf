// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/KeyboardPlay.h"

#include "app/core/Commands.h"

namespace {

// Turns play keys and screen reader actions into focus moves, commands and calls on the part
// carrier. KeyDown serves a carried part first and otherwise walks the focus; Enter and Space lead
// to Press, which runs a button's command or picks a part up. Activate shares Press for buttons,
// but puts a picked-up part down in the same call. Focus walks go through MovedFocus, which shows
// the focus and marks a name as due, while focus changes that follow a pick-up or put-down leave
// that mark alone.
bool isButton(const TLayer& layer) {
    return (layer.Flags & lfButton) != 0;
}

} // namespace

std::optional<TRect> TKeyboardPlay::RingRect() const {
    if (!focus_.Visible()) {
        return std::nullopt;
    }
    const std::optional<TFocusItem> item = focus_.Current();
    if (!item) {
        return std::nullopt;
    }
    const TLayer& layer = *item->Layer;
    return TRect{layer.Left, layer.Top, layer.Left + layer.Width, layer.Top + layer.Height};
}

void TKeyboardPlay::MovedFocus() {
    focus_.Show();
    namingDue_ = true;
}

bool TKeyboardPlay::FocusLayer(const TLayer* layer) {
    if (!focus_.FocusLayer(layer)) {
        return false;
    }
    MovedFocus();
    return true;
}

bool TKeyboardPlay::Press(TLayer& layer) {
    if (isButton(layer)) {
        // A disabled button runs nothing but still counts as handled, so the key does not go on to
        // the shortcuts.
        if ((layer.Flags & lfDisabled) == 0) {
            // As before a shortcut: nothing hangs from the pointer when the command runs.
            carrier_.Pointer().Tracker().Settle();
            RunCommand(game_, host_, layer.Kind, &layer);
        }
        return true;
    }
    TLayer* part = carrier_.PickUp(layer);
    if (part != nullptr) {
        focus_.FocusLayer(part);
        focus_.Show();
    }
    return part != nullptr;
}

void TKeyboardPlay::Activate(TLayer& layer) {
    if (isButton(layer)) {
        Press(layer);
        return;
    }
    // PickUp refuses while a layer is pressed, so a part still carried has to be put down first.
    if (carrier_.Carrying()) {
        carrier_.PutDown();
    }
    TLayer* part = carrier_.PickUp(layer);
    if (part != nullptr) {
        carrier_.PutDown();
        // The part stays focused where it went; a part the drop rule took away leaves the
        // focus where it was.
        if (game_.Scene.ActiveScene->Contains(part)) {
            focus_.FocusLayer(part);
        }
    }
}

bool TKeyboardPlay::KeyDown(TPlayKey key, bool shift) {
    if (carrier_.Carrying()) {
        // Held part and mode are read before the switch because ending the carry clears both.
        // Delete frees the part, so after the switch the pointer only serves to ask the scene
        // whether it still holds it.
        TLayer* part = carrier_.Held();
        const TLayer* source = carrier_.Source();
        const bool byKeys = carrier_.Mode() == TCarryMode::Keys;
        switch (key) {
        case TPlayKey::Left:
            carrier_.MoveBy(-carrier_.Step(shift), 0);
            return true;
        case TPlayKey::Right:
            carrier_.MoveBy(carrier_.Step(shift), 0);
            return true;
        case TPlayKey::Up:
            carrier_.MoveBy(0, -carrier_.Step(shift));
            return true;
        case TPlayKey::Down:
            carrier_.MoveBy(0, carrier_.Step(shift));
            return true;
        case TPlayKey::Escape:
            carrier_.PutBack();
            break;
        case TPlayKey::Delete:
            carrier_.Remove(*part);
            break;
        case TPlayKey::Enter:
        case TPlayKey::Space:
        case TPlayKey::Tab:
            carrier_.PutDown();
            break;
        }
        // A copy that went (put back, dropped off the stage, deleted) hands the focus back to
        // the palette item it came from.
        if (byKeys) {
            if (!game_.Scene.ActiveScene->Contains(part) && source != nullptr) {
                focus_.FocusLayer(source);
            }
            focus_.Show();
        }
        // Tab alone goes on from here: it puts the part down and moves the focus in the same key
        // press.
        if (key != TPlayKey::Tab) {
            return true;
        }
    }
    switch (key) {
    case TPlayKey::Tab:
        if (shift) {
            focus_.Previous();
        } else {
            focus_.Next();
        }
        MovedFocus();
        return true;
    case TPlayKey::Left:
    case TPlayKey::Up:
    case TPlayKey::Right:
    case TPlayKey::Down:
        if (!focus_.Visible() && focus_.Current()) {
            // The first arrow shows where the focus stands.
            MovedFocus();
            return true;
        }
        if (key == TPlayKey::Left || key == TPlayKey::Up) {
            focus_.PreviousInGroup();
        } else {
            focus_.NextInGroup();
        }
        MovedFocus();
        return true;
    case TPlayKey::Enter:
    case TPlayKey::Space: {
        const std::optional<TFocusItem> item = focus_.Current();
        if (!focus_.Visible() || !item) {
            return false;
        }
        // When nothing could be picked up this is false, and the key counts as unused.
        return Press(*item->Layer);
    }
    case TPlayKey::Delete: {
        const std::optional<TFocusItem> item = focus_.Current();
        // Only parts on the stage can be deleted. Remove itself leaves a part that is not movable
        // in place, and the key still counts as used.
        if (!focus_.Visible() || !item || item->Group != TFocusGroup::Stage) {
            return false;
        }
        carrier_.Remove(*item->Layer);
        return true;
    }
    case TPlayKey::Escape:
        return false;
    }
    return false;
}
