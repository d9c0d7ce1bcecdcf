// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The groups the keyboard focus walks through, in the order Tab takes them.
enum class TFocusGroup { Fruits, Palette, Stage, Toolbar };

// One thing the keyboard can reach: a fruit button, a palette item, a part on the active
// scene or a toolbar button.
struct TFocusItem {
    TFocusGroup Group = TFocusGroup::Fruits;
    TLayer* Layer = nullptr;
};

// Everything the keyboard can reach, in its order: the fruit buttons from the first fruit to
// the last, the palette items as the palette table lists them (compartment by compartment),
// the parts of the active scene from front to back, and the toolbar buttons from left to
// right. The title strip is no stop. Disabled buttons stay in the order, so it does not shift
// when Undo or Redo becomes unavailable.
std::vector<TFocusItem> FocusOrder(const TGame& game);

// The palette item a placed part was copied from: the one showing the same picture; none
// without a palette.
const TLayer* PaletteItemShowing(const TGame& game, const TLayer& part);
// The kind of part a layer shows: its own Kind, or for a part on a scene (whose records carry
// none), the kind of the palette item that shows the same picture; 0 when none does.
std::int32_t PartKindOf(const TGame& game, const TLayer& layer);

// The name a layer is known by, to the ear and to a screen reader: its hint text without the
// shortcut that follows it ("Undo", "Eye", "Pear"); "About" and "Close" for the buttons whose
// hints say nothing or name a key.
std::string FocusName(const TGame& game, const TLayer& layer);

// The keyboard focus over the game's window. Nothing shows until the first Tab or arrow key;
// a pointer action hides it again while keeping its place. The focused item is kept by its
// group and its place in the group, and its layer is looked up afresh on every question, so
// freed layers are never held: when the focused part goes, the focus moves to the part that
// took its place, or the last one, or on to the next group that has anything.
class TKeyboardFocus {
public:
    explicit TKeyboardFocus(const TGame& game) : game_(game) {}

    bool Visible() const { return visible_; }
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }

    // The focused item; none before the first move.
    std::optional<TFocusItem> Current() const;
    // Tab and Shift+Tab: the next or previous item of the whole order, round from the end to
    // the start; the first Tab goes to the first item, the first Shift+Tab to the last.
    void Next();
    void Previous();
    // The arrow keys: the next or previous item of the focused item's group, round within it.
    // Before the first move, the first item.
    void NextInGroup();
    void PreviousInGroup();
    // Puts the focus on this layer, if the keyboard can reach it.
    bool FocusLayer(const TLayer* layer);

private:
    // Where the focus stands in the order now, the kept layer first, then the kept place.
    std::optional<std::size_t> Resolve(const std::vector<TFocusItem>& order) const;
    void Take(const std::vector<TFocusItem>& order, std::size_t index);
    // The next (or previous) item of the focused item's group, round within it.
    void StepInGroup(bool forward);

    const TGame& game_;
    bool visible_ = false;
    bool placed_ = false;
    TFocusGroup group_ = TFocusGroup::Fruits;
    std::size_t indexInGroup_ = 0;
    // Compared by address only, never read: it may have been freed since.
    const TLayer* layer_ = nullptr;
};
