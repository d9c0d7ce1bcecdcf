// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/CommandIds.h"
#include "graphics/ListOfImages.h"
#include "layers/ListOfLayers.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Every byte of an unpacked layout table is stored as (text byte + kScrambleOffset) mod 256,
// except the byte after each carriage return, which the loader skips without reading.
// The packer in tools/layout/ uses the same constant.
inline constexpr std::uint8_t kScrambleOffset = 0x5B;

// A record holds at most this many comma-separated fields; further ones are ignored.
inline constexpr std::size_t kMaxRecordFields = 10;

// Table kinds, also naming the layer list a table fills.
inline constexpr std::int32_t ltPalette = 1;
inline constexpr std::int32_t ltButtons = 2;
inline constexpr std::int32_t ltStage = 4;

// How a button of the table is drawn and hit, decided by its Kind: a fruit button (1 to 10)
// is drawn in colour-key mode and hit where its picture is opaque; every higher kind is hit
// by its rectangle and, from New (12) on, drawn by copy; Undo and Redo start disabled.
struct TButtonLook {
    std::int32_t DrawMode;
    std::int32_t Flags;
};
TButtonLook ButtonLookForKind(std::int32_t kind);

using TRecordFields = std::array<std::string, kMaxRecordFields>;

// A table that cannot be applied: a number field that is not a decimal integer, an empty
// palette picture name, or a stage image number outside the image store. Damaged zlib data
// throws TDecompressionError (graphics/Zlib.h) instead.
class TLayoutTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What LoadLayoutTable fills, owned by the caller (the main window's scene state):
// - Images: the image store that palette and button pictures are appended to;
// - StageLayers, ButtonLayers, PaletteLayers: the lists of table kinds 4, 2 and 1;
// - FirstPaletteImage: set to the image index of the first palette record's picture while
//   it is still kNoImage (the caller starts it at kNoImage);
// - UndoButton, RedoButton: set to the button layer of kUndoButtonKind and kRedoButtonKind
//   (the later one wins);
// - BackdropImage: the image index of the stage backdrop, drawn in copy mode; every other
//   stage picture is drawn in colour-key mode.
struct TLayoutTargets {
    TListOfImages& Images;
    TListOfLayers& StageLayers;
    TListOfLayers& ButtonLayers;
    TListOfLayers& PaletteLayers;
    std::int32_t& FirstPaletteImage;
    TLayer*& UndoButton;
    TLayer*& RedoButton;
    std::int32_t BackdropImage = 0;
};

// Splits one record into at most ten fields at its commas; "//" ends the record there.
// Fields 2 to 10 are emptied first. Returns the number of fields found, 0 to 10.
std::int32_t SplitRecord(std::string_view record, TRecordFields& fields);

// Loads the named table resource (platform::findResource) of the given kind (ltPalette,
// ltButtons or ltStage) into its layer list, one layer per record. Returns false, adding
// nothing, when the resource is missing or empty; true once it has been decompressed.
// Throws TDecompressionError or TLayoutTableError (see above); layers added before the
// failing record stay in their list.
bool LoadLayoutTable(std::string_view name, std::int32_t kind, TLayoutTargets& targets);

// Applies the records of already unpacked table bytes (still scrambled); the part of
// LoadLayoutTable after decompression.
void ApplyLayoutTable(std::span<const std::uint8_t> scrambled, std::int32_t kind, TLayoutTargets& targets);
