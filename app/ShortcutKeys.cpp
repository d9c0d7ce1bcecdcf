// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShortcutKeys.h"

#include "app/Commands.h"

std::int32_t ShortcutKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Qt names the letters by their upper-case character codes, as the table does.
        return key;
    }
    if (key == Qt::Key_F1) {
        return vkF1;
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
