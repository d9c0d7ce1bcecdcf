// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QImage;
class QPrinter;
class QWidget;

// The printing library's entry point, which alone links the printing support: shows the print
// dialog over owner and prints the picture on the chosen printer. Without a printer it makes a
// high-resolution one of its own. A cancelled dialog prints nothing; an error while printing
// is thrown to the caller after the job was ended.
using PrintImageFunction = void (*)(QWidget* owner, const QImage& picture, QPrinter* printer);
inline constexpr const char* kPrintImage = "PippaPrintImage";

// The printing library's file name, beside the executable once installed.
inline constexpr const char* kPrintLibraryName = "libpippa_print.so";
