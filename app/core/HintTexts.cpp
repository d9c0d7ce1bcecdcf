// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/HintTexts.h"

#include "app/core/CommandIds.h"

#include <string_view>

namespace {

// Gives a layer's Kind its hint text and the name of its sound, both from one constant table. The
// two public lookups share the same search and copy the found text into a new string, so the
// caller owns the result. A Kind without a row and a row with an empty column both come back as an
// empty string.
struct THintRow {
    std::int32_t Kind;
    // Toolbar texts need exactly two spaces before the bracketed shortcut: FocusName cuts there,
    // so "Save  (Ctrl+S)" is named "Save".
    std::string_view Text;
    std::string_view Sound;
};

// Fruits and parts are shown and spoken; toolbar buttons are only shown, with the shortcut
// that runs them. About and the title strip have no row.
constexpr THintRow kHintRows[] = {
    {1, "Lemon", "SndLemon"},
    {2, "Cherry", "SndCherry"},
    {3, "Apple", "SndApple"},
    {4, "Pumpkin", "SndPumpkin"},
    {5, "Peach", "SndPeach"},
    {6, "Pineapple", "SndPineapple"},
    {7, "Tomato", "SndTomato"},
    {8, "Orange", "SndOrange"},
    {9, "Watermelon", "SndWatermelon"},
    {10, "Pear", "SndPear"},
    {cmClose, "Close  (Alt+F4)", ""},
    {cmNew, "New  (Ctrl+N)", ""},
    {cmSave, "Save  (Ctrl+S)", ""},
    {cmPrint, "Print  (Ctrl+P)", ""},
    {cmUndo, "Undo  (Ctrl+Z)", ""},
    {cmRedo, "Redo  (Ctrl+Y)", ""},
    {cmOpen, "Open  (Ctrl+O)", ""},
    {cmOptions, "Options", ""},
    {cmHelp, "Help  (F1)", ""},
    {41, "Bow tie", "SndBowtie"},
    {42, "Ear", "SndEar"},
    {43, "Eye", "SndEye"},
    {44, "Eyebrow", "SndEyebrow"},
    {45, "Hat", "SndHat"},
    {46, "Mustache", "SndMustache"},
    {47, "a pocket with the handkerchief", "SndPocket"},
    {48, "Walking stick", "SndWalkingstick"},
    {49, "Watch", "SndWatch"},
    {50, "Nose", "SndNose"},
    {51, "Mouth", "SndMouth"},
};

// Searches from the top, so the first row for a Kind wins; the row returned lives as long as the
// program.
const THintRow* findRow(std::int32_t kind) {
    for (const THintRow& row : kHintRows) {
        if (row.Kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::string GetHintText(std::int32_t kind) {
    const THintRow* row = findRow(kind);
    return row != nullptr ? std::string(row->Text) : std::string();
}

std::string GetSoundName(std::int32_t kind) {
    const THintRow* row = findRow(kind);
    return row != nullptr ? std::string(row->Sound) : std::string();
}
