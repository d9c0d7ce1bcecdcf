// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogFont.h"

#include <QFontDatabase>

QFont DialogFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
