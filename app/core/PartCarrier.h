// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GamePointer.h"
#include "app/core/GameState.h"

#include <cstdint>
#include <optional>

// Steps of the arrow keys for a carried part, in design pixels: a small one, and with Shift
// a large one.
inline constexpr std::int32_t kSmallCarryStep = 4;
inline constexpr std::int32_t kLargeCarryStep = 32;
// A press and release the pointer moved no further than this (screen pixels, each way) is a
// click: with click to carry on, the part it picked up stays on the pointer.
inline constexpr std::int32_t kClickSlop = 4;

// How the part that hangs from the game's pointer came to be carried.
enum class TCarryMode { None, Keys, Clicks };

// Carries parts for children who cannot hold a button while moving: with the keyboard, and
// with a click instead of a drag. A carried part is the pointer tracker's pressed layer, so
// the drag's own rules hold for it unchanged: the press's snapshot and bring-to-front, the
// drop rule at the put-down, one undo step for each pick-and-put, and the shortcuts and
// layer frees that settle the pointer. The window sends its pointer events through the
// carrier, which hands them on to the tracker; with click to carry off, and no key used,
// they reach the tracker exactly as they come.
class TPartCarrier {
public:
    TPartCarrier(TGame& game, TGamePointer& pointer, TPointerHost& host)
        : game_(game), pointer_(pointer), host_(host) {}

    // A part hangs from the keys or from a click now.
    bool Carrying() const;
    TCarryMode Mode() const { return Carrying() ? mode_ : TCarryMode::None; }
    TLayer* Held() const { return Carrying() ? held_ : nullptr; }

    // The keyboard. A palette item's copy is put on the fruit (centred where the last part
    // was put on this fruit, or on the fruit's centre) and held; a part on the stage is picked
    // up and brought to the front. Returns the held part; nothing for a button, or while the
    // pointer holds something.
    TLayer* PickUp(TLayer& layer);
    // Moves the held part by this many screen pixels, its centre kept inside the design area.
    void MoveBy(std::int32_t dx, std::int32_t dy);
    // Puts the held part down where it is, under the drop rule.
    void PutDown();
    // Puts the held part back where it was picked up (a palette item's copy goes back over
    // the item, so the drop rule takes it away) and down there.
    void PutBack();
    // Takes a part off the scene as one undo step; the held part too.
    void Remove(TLayer& part);
    // The palette item the held part was copied from; none for a part taken from the stage.
    const TLayer* Source() const { return source_; }
    // A small or large arrow step in screen pixels at the game's scale.
    std::int32_t Step(bool large) const;
    // The game's pointer the carrier hands the events on to.
    TGamePointer& Pointer() { return pointer_; }

    // The pointer, with the left button's state after the event. While a part is carried, a
    // press puts it down (and its release does nothing); with click to carry on, a click
    // that picked a part up leaves it carried, and moves then carry it without a held button.
    void Press(TPoint at);
    void Move(TPoint at, bool leftHeld);
    void Release(TPoint at, bool leftHeld);

private:
    TPointerTracker& tracker() { return pointer_.Tracker(); }
    void MoveTo(std::int32_t left, std::int32_t top);
    void Finish();

    TGame& game_;
    TGamePointer& pointer_;
    TPointerHost& host_;
    TCarryMode mode_ = TCarryMode::None;
    // Compared by address with the tracker's pressed layer, read only while they are equal.
    TLayer* held_ = nullptr;
    const TLayer* source_ = nullptr;
    TPoint startPlace_;
    // A press of click to carry picked a part up; its release decides whether it was a click.
    bool clickPending_ = false;
    TPoint pressAt_;
    // The press that put a part down: its release is the carrier's.
    bool swallowRelease_ = false;
};
