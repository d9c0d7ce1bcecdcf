// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/LayoutTable.h"

#include "graphics/Zlib.h"
#include "platform/Resources.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace {

// Decodes scrambled table bytes into text records and adds a layer for each record that has
// fields, to the list its table kind names. LoadLayoutTable finds and unpacks a resource,
// ApplyLayoutTable takes bytes already unpacked, and both check the kind before handing over to
// applyTable. That undoes the scramble, cuts records at carriage returns, lets SplitRecord cut the
// fields and dispatches through applyRecord. One field array serves the whole table, so
// SplitRecord has to clear what an earlier record left in it.
constexpr std::uint8_t kCarriageReturn = 13;
constexpr char kFieldSeparator = ',';
constexpr char kCommentSlash = '/';
constexpr int kCommentSlashRun = 2;

// Field positions (0-based) of the three record layouts.
constexpr std::size_t kLeftField = 0;
constexpr std::size_t kTopField = 1;
constexpr std::size_t kStageImageField = 2;
constexpr std::size_t kPalettePictureField = 2;
constexpr std::size_t kPaletteKindField = 3;
constexpr std::size_t kButtonNormalField = 2;
constexpr std::size_t kButtonHoverField = 3;
constexpr std::size_t kButtonPressedField = 4;
constexpr std::size_t kButtonKindField = 5;

// Kinds above the last fruit button are hit by their rectangle; from the first toolbar
// command after Close on, they are drawn by copy.
constexpr std::int32_t kLastFruitButtonKind = 10;
constexpr std::int32_t kFirstCopyDrawnKind = 12;

std::string recordContext(std::string_view table, std::int32_t record) {
    return "layout table " + std::string(table) + ", record " + std::to_string(record);
}

// A decimal integer exactly as written: an optional minus sign and digits, nothing else
// (no blanks, no plus sign, no hexadecimal), within 32 bits.
std::int32_t toNumber(const std::string& text, std::size_t field, std::string_view table, std::int32_t record) {
    std::int32_t value = 0;
    const char* const first = text.data();
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 10);
    // from_chars reports success for the digits it could read, so "12 " yields 12 with end short
    // of last; comparing the two catches such leftovers. A number beyond 32 bits comes back as an
    // error instead.
    if (text.empty() || error != std::errc{} || end != last) {
        // Messages count fields from 1, so a bad kTopField (1) is reported as field 2.
        throw TLayoutTableError(recordContext(table, record) + ": field " + std::to_string(field + 1) +
                                " is not a decimal integer: \"" + text + "\"");
    }
    return value;
}

void applyStage(const TRecordFields& fields, TLayoutTargets& targets, std::string_view table, std::int32_t record) {
    const std::int32_t left = toNumber(fields[kLeftField], kLeftField, table, record);
    const std::int32_t top = toNumber(fields[kTopField], kTopField, table, record);
    const std::int32_t image = toNumber(fields[kStageImageField], kStageImageField, table, record);
    // Stage records name pictures by number and add none themselves, so the pictures must be in
    // the image store before a stage table is applied.
    if (image < 0 || image >= targets.Images.Count()) {
        throw TLayoutTableError(recordContext(table, record) + ": image " + std::to_string(image) +
                                " is not in the image store (" + std::to_string(targets.Images.Count()) + " pictures)");
    }
    const std::int32_t drawMode = image == targets.BackdropImage ? dmCopy : dmColorKey;
    targets.StageLayers.AddLayer(left, top, image, drawMode, lfStage);
}

void applyButton(const TRecordFields& fields, TLayoutTargets& targets, std::string_view table, std::int32_t record) {
    const std::int32_t left = toNumber(fields[kLeftField], kLeftField, table, record);
    const std::int32_t top = toNumber(fields[kTopField], kTopField, table, record);
    const std::int32_t kind = toNumber(fields[kButtonKindField], kButtonKindField, table, record);
    const TButtonLook look = ButtonLookForKind(kind);
    TLayer* button = targets.ButtonLayers.AddButton(left, top, fields[kButtonNormalField], fields[kButtonHoverField],
                                                    fields[kButtonPressedField], kind, look.DrawMode, look.Flags);
    if (kind == kUndoButtonKind) {
        targets.UndoButton = button;
    } else if (kind == kRedoButtonKind) {
        targets.RedoButton = button;
    }
}

void applyPalette(const TRecordFields& fields, TLayoutTargets& targets, std::string_view table, std::int32_t record) {
    const std::int32_t left = toNumber(fields[kLeftField], kLeftField, table, record);
    const std::int32_t top = toNumber(fields[kTopField], kTopField, table, record);
    const std::int32_t kind = toNumber(fields[kPaletteKindField], kPaletteKindField, table, record);
    const std::string& picture = fields[kPalettePictureField];
    // The numbers are converted and the name is checked before AddImage, so a record refused here
    // or above has added neither a picture nor a layer.
    if (picture.empty()) {
        throw TLayoutTableError(recordContext(table, record) + ": the palette picture name is empty");
    }
    const std::int32_t image = targets.Images.AddImage(picture);
    if (targets.FirstPaletteImage == kNoImage) {
        targets.FirstPaletteImage = image;
    }
    targets.PaletteLayers.AddLayerOfKind(left, top, image, dmColorKey, lfPaletteSource, kind);
}

} // namespace

// The tests build on each other: kind 5 keeps the plain colour-key look, kind 11 gains lfRectHit,
// and kind 12 has lfRectHit and dmCopy as well.
TButtonLook ButtonLookForKind(std::int32_t kind) {
    TButtonLook look{dmColorKey, lfButton};
    if (kind > kLastFruitButtonKind) {
        look.Flags |= lfRectHit;
    }
    if (kind >= kFirstCopyDrawnKind) {
        look.DrawMode = dmCopy;
    }
    if (kind == kUndoButtonKind || kind == kRedoButtonKind) {
        look.Flags |= lfDisabled;
    }
    return look;
}

namespace {

void applyRecord(const TRecordFields& fields, std::int32_t kind, TLayoutTargets& targets, std::string_view table,
                 std::int32_t record) {
    switch (kind) {
    case ltStage:
        applyStage(fields, targets, table, record);
        break;
    case ltButtons:
        applyButton(fields, targets, table, record);
        break;
    case ltPalette:
        applyPalette(fields, targets, table, record);
        break;
    // Both entry points have refused other kinds through checkKind before any record gets here.
    default:
        break;
    }
}

// A wrong kind is the caller's mistake, not a damaged table, so it throws invalid_argument rather
// than TLayoutTableError. LoadLayoutTable asks before it looks for the resource, so the mistake
// shows even when the resource is missing.
void checkKind(std::int32_t kind) {
    if (kind != ltStage && kind != ltButtons && kind != ltPalette) {
        throw std::invalid_argument("layout table kind " + std::to_string(kind) + " is not 1, 2 or 4");
    }
}

void applyTable(std::span<const std::uint8_t> scrambled, std::int32_t kind, TLayoutTargets& targets,
                std::string_view table) {
    std::string current;
    TRecordFields fields;
    std::int32_t record = 0;
    for (std::size_t i = 0; i < scrambled.size(); ++i) {
        // The subtraction is done in int and the cast wraps it back to a byte: a stored 0x68 gives
        // 104 - 91 = 13, the carriage return, and 0x05 gives 5 - 91 = -86, which becomes 170.
        const auto text = static_cast<std::uint8_t>(scrambled[i] - kScrambleOffset);
        if (text != kCarriageReturn) {
            current.push_back(static_cast<char>(text));
            continue;
        }
        // Blank and comment records are counted too, so the number in an error message matches the
        // record's place in the table text.
        ++record;
        if (SplitRecord(current, fields) > 0) {
            applyRecord(fields, kind, targets, table, record);
        }
        current.clear();
        // The byte after the carriage return (a line feed) is skipped unread.
        ++i;
    }
    // Whatever follows the last carriage return is not a record.
}

} // namespace

std::int32_t SplitRecord(std::string_view record, TRecordFields& fields) {
    // Field 0 is left alone: it is overwritten as soon as one field is found, and with none found
    // applyTable skips the record.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        fields[i].clear();
    }
    std::string current;
    std::size_t count = 0;
    int slashes = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        bool ends = c == kFieldSeparator;
        if (!ends) {
            current.push_back(c);
        }
        // The last character closes its field even without a comma. A comma in last place closes
        // only the field before it, so "1,2," gives two fields, not three.
        if (i + 1 == record.size()) {
            ends = true;
        }
        slashes = c == kCommentSlash ? slashes + 1 : 0;
        // For "10,20,5//x" the field holding 5 is still open here and is lost, leaving two fields;
        // "10,20,5,//x" keeps all three. Single slashes apart, as in "a/b/c", do not count because
        // other characters reset the run.
        if (slashes == kCommentSlashRun) {
            // The comment starts inside the current field, which is dropped with it.
            break;
        }
        if (ends) {
            fields[count] = std::move(current);
            // A moved-from string has no specified content, so it is cleared before the next field
            // is gathered.
            current.clear();
            ++count;
            if (count == fields.size()) {
                // Room for ten fields only; the rest of the record is ignored.
                break;
            }
        }
    }
    return static_cast<std::int32_t>(count);
}

void ApplyLayoutTable(std::span<const std::uint8_t> scrambled, std::int32_t kind, TLayoutTargets& targets) {
    checkKind(kind);
    applyTable(scrambled, kind, targets, "(in memory)");
}

bool LoadLayoutTable(std::string_view name, std::int32_t kind, TLayoutTargets& targets) {
    checkKind(kind);
    const auto resource = platform::findResource(name);
    if (!resource || resource->empty()) {
        return false;
    }
    const std::vector<std::uint8_t> scrambled = DecompressStream(*resource);
    applyTable(scrambled, kind, targets, name);
    return true;
}
