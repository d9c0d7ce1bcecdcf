// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

#include <string>

// Checks of the game's layer lists that must hold between any two events.

// Walks one list both ways: ends without outer neighbours, every Next's Prev is the layer,
// the forward walk ends at Back and counts as many layers as the backward walk and
// LayerCount(). Returns a description of the first fault, empty when the list is sound.
std::string CheckListLinks(const TListOfLayers& list, const std::string& name);

// Every list of the game (stage, panels, palette, buttons and the ten scenes) is sound and
// no layer is linked in two lists; the active scene is the current fruit's; the pressed and
// hovered layers are null or linked somewhere; the Undo and Redo buttons are linked among
// the buttons and show whether the active scene has a step to take. Returns the first
// fault, empty when there is none.
std::string CheckGameInvariants(const TGame& game);
