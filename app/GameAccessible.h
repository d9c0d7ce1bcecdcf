// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TMainForm;

// Lets screen readers see into the game's window: every fruit button, palette item, part on
// the stage and toolbar button is an accessible object of its own, in the keyboard's focus
// order, named as the keyboard names it, with the press action of Enter; the keyboard's
// focus is the accessible focus. Nothing is asked of the accessibility bus here: the
// toolkit's bridge asks for the objects when a screen reader wants them, and the window's
// changes are told only while the toolkit says a reader listens.
void InstallGameAccessibility(TMainForm& form);
