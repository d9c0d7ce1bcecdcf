// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShortcutKeys.h"

#include "app/core/Commands.h"

namespace {

// The Latin letters by the place of their key on a standard keyboard, as key codes of the
// X11 and Wayland platforms (the kernel's key numbers plus 8): Q to P, A to L, Z to M.
struct TLetterKey {
    quint32 ScanCode;
    char Letter;
};
constexpr TLetterKey kLetterKeys[] = {
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'},
    {33, 'P'}, {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
    {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
};

bool isLatinLetter(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

// Keys whose symbol is a letter of another script (Cyrillic, Greek...): Qt gives them their
// Unicode code point.
bool isOtherLetter(int key) {
    return key > 0x7F && key < Qt::Key_Escape && QChar::isLetter(static_cast<char32_t>(key));
}

} // namespace

std::int32_t ShortcutKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (isLatinLetter(key)) {
        // Qt names the letters by their upper-case character codes, as the table does.
        return key;
    }
    if (key == Qt::Key_Escape) {
        return vkEscape;
    }
    if (key == Qt::Key_F1) {
        return vkF1;
    }
    if (key == Qt::Key_F11) {
        return vkF11;
    }
    if (isOtherLetter(key)) {
        // A layout without Latin letters: the shortcut is the key at the Latin letter's place.
        for (const TLetterKey& letter : kLetterKeys) {
            if (letter.ScanCode == event.nativeScanCode()) {
                return letter.Letter;
            }
        }
    }
    return 0;
}

std::uint32_t ShortcutModifiersOf(Qt::KeyboardModifiers modifiers) {
    std::uint32_t result = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        result |= kmShift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        result |= kmCtrl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        result |= kmAlt;
    }
    return result;
}
