// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HtmlHlp.h"

// The monkey's F1 opens the viewer built in this tree; linked in, this definition takes the
// place of the game's own, which names the viewer installed beside the program.
std::string HelpViewerLibraryName() {
    return PIPPA_MONKEY_HELP_VIEWER;
}
