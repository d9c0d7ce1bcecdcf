// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "app/core/KeyboardFocus.h"
#include "app/core/PartCarrier.h"
#include "app/core/Shell.h"

#include <optional>
#include <utility>

// The keys of play without a pointer. Every other key (the shortcuts among them) is no play key.
enum class TPlayKey { Tab, Left, Right, Up, Down, Enter, Space, Escape, Delete };

// Playing the whole game from the keyboard: Tab and Shift+Tab walk the focus through
// everything that can be pressed or picked up, the arrow keys walk within a group or move the
// part held, Enter and Space press, pick up and put down, Esc puts a held part back and
// Delete takes a part off. Nothing happens to the picture before the first Tab or arrow key,
// and Enter, Space and Delete do nothing while no focus shows.
class TKeyboardPlay {
public:
    TKeyboardPlay(TGame& game, TPartCarrier& carrier, TShell& host)
        : game_(game), carrier_(carrier), host_(host), focus_(game) {}

    // A play key with Shift held or not (Ctrl and Alt mean a shortcut, never play). True when
    // the key was play's: a key that is not, the Esc of a window that carries nothing among
    // them, goes on to the shortcuts.
    bool KeyDown(TPlayKey key, bool shift);
    // The pointer pressed: the focus hides, keeping its place.
    void PointerPressed() { focus_.Hide(); }
    // A screen reader's action on a layer, the same as Enter on it, but a palette item's copy
    // is put down at once where Enter would have put it: the action has no keys to follow.
    void Activate(TLayer& layer);
    // Moves the focus to the layer and shows it, as a screen reader asks.
    bool FocusLayer(const TLayer* layer);

    const TKeyboardFocus& Focus() const { return focus_; }
    // The rectangle the focus ring goes round (the focused layer's) while the ring shows.
    std::optional<TRect> RingRect() const;
    // The focus went to another item since the last call: it is to be named.
    bool TakeNamingDue() { return std::exchange(namingDue_, false); }

private:
    bool Press(TLayer& layer);
    void MovedFocus();

    TGame& game_;
    TPartCarrier& carrier_;
    TShell& host_;
    TKeyboardFocus focus_;
    bool namingDue_ = false;
};
