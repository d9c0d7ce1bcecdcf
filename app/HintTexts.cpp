// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HintTexts.h"

#include <string_view>

namespace {

struct THintRow {
    std::int32_t Kind;
    std::string_view Text;
    std::string_view Sound;
};

// Fruits and parts are shown and spoken; toolbar buttons are only shown, with the shortcut
// that runs them. About (22) and the title strip (25) have no row.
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
    {11, "Close  (Alt+F4)", ""},
    {12, "New  (Ctrl+N)", ""},
    {14, "Save  (Ctrl+S)", ""},
    {15, "Print  (Ctrl+P)", ""},
    {17, "Undo  (Ctrl+Z)", ""},
    {18, "Redo  (Ctrl+Y)", ""},
    {19, "Open  (Ctrl+O)", ""},
    {20, "Options", ""},
    {21, "Help  (F1)", ""},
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
