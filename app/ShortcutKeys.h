// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyEvent>

#include <cstdint>

// The virtual key code of a key press for the shortcut table: a Latin letter, Esc, F1 or F11 by
// what the key shows; a letter of another script by the Latin letter at its key's place, so the
// shortcuts work the same with a Cyrillic or Greek layout; 0 for any other key.
std::int32_t ShortcutKeyOf(const QKeyEvent& event);

// The modifiers of a key press as the shortcut table reads them.
std::uint32_t ShortcutModifiersOf(Qt::KeyboardModifiers modifiers);
