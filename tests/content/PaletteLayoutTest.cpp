// SPDX-License-Identifier: GPL-3.0-or-later
// The committed palette table, loaded by the game's own loader onto the real part pictures:
// every part sits in a compartment of the palette column, clear of the bevel and of every
// other part, and each compartment shows one kind of part.
#include "app/LayoutTable.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"

#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Panel {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
};

// The panels that frame the palette compartments (design coordinates), top to bottom:
// the left column x 592..701, then the right column x 702..847 with two half-width pairs.
const Panel kCompartments[] = {
    {592, 25, 110, 60},  {592, 85, 110, 50},  {592, 135, 110, 52}, {592, 187, 110, 45}, {592, 232, 110, 35},
    {592, 267, 110, 40}, {592, 307, 110, 40}, {592, 347, 110, 40}, {592, 387, 110, 40}, {592, 427, 110, 40},
    {592, 467, 110, 40}, {592, 507, 110, 35}, {592, 542, 110, 40}, {592, 582, 110, 35}, {592, 617, 110, 56},
    {702, 25, 146, 190}, {702, 215, 146, 90}, {702, 305, 146, 52}, {702, 357, 146, 35}, {702, 392, 146, 40},
    {702, 432, 73, 90},  {775, 432, 73, 90},  {702, 522, 73, 45},  {775, 522, 73, 45},  {702, 567, 146, 32},
    {702, 599, 146, 30}, {702, 629, 146, 44},
};

// Each panel's outline and bevel take two pixels on every side.
constexpr std::int32_t kBevel = 2;
// Pixels of plain panel face kept free around every part, so none touches the bevel.
constexpr std::int32_t kAir = 1;

constexpr std::int32_t kFirstPartKind = 41;
constexpr std::int32_t kLastPartKind = 51;
constexpr std::int32_t kWalkingStickKind = 48;
constexpr int kPartPictures = 36;

// Where a part may lie: a compartment's face, or two compartments stacked in one column.
QRect faceOf(const Panel& panel) {
    return QRect(panel.left + kBevel, panel.top + kBevel, panel.width - 2 * kBevel, panel.height - 2 * kBevel);
}

QRect stackedFace(const Panel& upper, const Panel& lower) {
    return faceOf(upper).united(faceOf(lower));
}

bool stacked(const Panel& upper, const Panel& lower) {
    return upper.left == lower.left && upper.width == lower.width && upper.top + upper.height == lower.top;
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

struct PalettePart {
    QRect rect;
    std::int32_t kind;
    std::string picture;
};

// The palette as the game loads it: the real table on the real pictures, at design size.
struct LoadedPalette {
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope{&compiled};
    platform::CapturedMessages messages;
    TListOfImages images;
    TListOfLayers stage{&images};
    TListOfLayers buttons{&images};
    TListOfLayers palette{&images};
    std::int32_t firstPaletteImage = -1;
    TLayer* undo = nullptr;
    TLayer* redo = nullptr;
    TLayoutTargets targets{images, stage, buttons, palette, firstPaletteImage, undo, redo, 0};
    std::vector<PalettePart> parts;

    LoadedPalette() {
        loaded = LoadLayoutTable("ZZQ", ltPalette, targets);
        for (const TLayer* layer = palette.Back; layer != nullptr; layer = layer->Prev) {
            parts.push_back({QRect(layer->Left, layer->Top, layer->Width, layer->Height), layer->Kind,
                             upperCase(images.Items(layer->ImageIndex).Name)});
        }
    }
    bool loaded = false;
};

std::string describe(const PalettePart& part) {
    return part.picture + " at " + std::to_string(part.rect.left()) + "," + std::to_string(part.rect.top()) + " (" +
           std::to_string(part.rect.width()) + "x" + std::to_string(part.rect.height()) + ")";
}

// The compartments whose face holds the part with air around it. Only a part that fits no
// single compartment is looked for on two stacked ones, reported as the upper one's index
// plus kStackedMark.
constexpr std::size_t kStackedMark = 1000;
std::vector<std::size_t> placesOf(const QRect& rect) {
    const QRect withAir = rect.adjusted(-kAir, -kAir, kAir, kAir);
    std::vector<std::size_t> places;
    const std::size_t count = std::size(kCompartments);
    for (std::size_t i = 0; i < count; ++i) {
        if (faceOf(kCompartments[i]).contains(withAir)) {
            places.push_back(i);
        }
    }
    if (!places.empty()) {
        return places;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (stacked(kCompartments[i], kCompartments[i + 1]) &&
            stackedFace(kCompartments[i], kCompartments[i + 1]).contains(withAir)) {
            places.push_back(kStackedMark + i);
        }
    }
    return places;
}

TEST(PaletteLayout, LoadsEveryPartPictureOnceWithNoMissingPicture) {
    LoadedPalette game;
    ASSERT_TRUE(game.loaded);
    for (const auto& message : game.messages.messages) {
        ADD_FAILURE() << "missing picture: " << message.text;
    }
    std::map<std::string, int> uses;
    std::set<std::int32_t> kinds;
    for (const PalettePart& part : game.parts) {
        ++uses[part.picture];
        kinds.insert(part.kind);
        EXPECT_GE(part.kind, kFirstPartKind) << describe(part);
        EXPECT_LE(part.kind, kLastPartKind) << describe(part);
    }
    std::map<std::string, int> eachOnce;
    for (int i = 1; i <= kPartPictures; ++i) {
        eachOnce["MOVING" + std::to_string(i)] = 1;
    }
    EXPECT_EQ(uses, eachOnce);
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kLastPartKind - kFirstPartKind + 1)) << "a part kind is missing";
}

// One place per part: a single compartment, or for the walking stick (taller than any
// compartment) exactly two stacked ones. A part that crosses a bevel, hangs out of the
// palette column or is too wide for the left column finds no place at all.
TEST(PaletteLayout, EachPartLiesInOneCompartmentAndOnlyTheStickSpansTwo) {
    LoadedPalette game;
    ASSERT_EQ(game.parts.size(), static_cast<std::size_t>(kPartPictures));
    int spanning = 0;
    for (const PalettePart& part : game.parts) {
        const std::vector<std::size_t> places = placesOf(part.rect);
        ASSERT_EQ(places.size(), 1u) << describe(part) << " is not inside exactly one compartment";
        const bool spans = places.front() >= kStackedMark;
        EXPECT_EQ(spans, part.kind == kWalkingStickKind) << describe(part);
        spanning += spans ? 1 : 0;
    }
    EXPECT_EQ(spanning, 1);
}

TEST(PaletteLayout, NoTwoPartsOverlap) {
    LoadedPalette game;
    for (std::size_t i = 0; i < game.parts.size(); ++i) {
        for (std::size_t j = i + 1; j < game.parts.size(); ++j) {
            EXPECT_FALSE(game.parts[i].rect.intersects(game.parts[j].rect))
                << describe(game.parts[i]) << " overlaps " << describe(game.parts[j]);
        }
    }
}

// A child finds the eyes together, the hats together...: the parts wholly inside one
// compartment are all of one kind. (The walking stick, on two compartments, is its own group.)
TEST(PaletteLayout, EachCompartmentHoldsOneKindOfPart) {
    LoadedPalette game;
    std::map<std::size_t, std::set<std::int32_t>> kindsIn;
    for (const PalettePart& part : game.parts) {
        for (std::size_t place : placesOf(part.rect)) {
            kindsIn[place].insert(part.kind);
        }
    }
    for (const auto& [place, kinds] : kindsIn) {
        const Panel& panel = kCompartments[place % kStackedMark];
        EXPECT_EQ(kinds.size(), 1u) << "the compartment at " << panel.left << "," << panel.top << " mixes "
                                    << kinds.size() << " kinds of part";
    }
}

} // namespace
