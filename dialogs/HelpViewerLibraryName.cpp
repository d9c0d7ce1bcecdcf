// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HtmlHlp.h"

// The viewer installed beside the program.
std::string HelpViewerLibraryName() {
    return "libpippa_helpviewer.so";
}
