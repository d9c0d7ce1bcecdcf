// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
class THintsAndSounds;

// The hint balloon stands beside the game's window only while that window has the focus: it
// goes as soon as the focus leaves it, for a dialog, the help or another program.
void ReleaseHintWhenFocusLeaves(QWidget& window, THintsAndSounds& hints);

// Whether another window of the game (the help, a dialog) is the active one: the pointer may
// rest on the game's window on screen, but the child looks at that other window.
bool AnotherGameWindowIsActive(const QWidget& window);
