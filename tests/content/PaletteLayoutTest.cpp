// SPDX-License-Identifier: GPL-3.0-or-later
// The committed palette table, loaded by the game's own loader onto the real part pictures:
// every part sits in a compartment of the palette column, clear of the bevel and of every
// other part, and each compartment shows one kind of part.
#include "app/core/LayoutTable.h"
#include "app/core/SceneAssembly.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"
#include "tests/content/LayoutTestSupport.h"

#include <QRect>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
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

// Where the palette column's compartments begin: below the column's top panel.
constexpr std::int32_t kPaletteLeft = 592;
constexpr std::int32_t kCompartmentsTop = 25;

// The panels that frame the palette compartments, as the game builds them (design
// coordinates), top to bottom: the left column, then the right column.
const std::vector<Panel>& compartments() {
    static const std::vector<Panel> panels = [] {
        TListOfImages images;
        TSceneState scene;
        scene.PanelLayers = std::make_unique<TListOfLayers>(&images);
        BuildPanels(scene);
        std::vector<Panel> found;
        for (const TLayer* layer : layouttest::BackToFront(*scene.PanelLayers)) {
            if (layer->Left >= kPaletteLeft && layer->Top >= kCompartmentsTop) {
                found.push_back({layer->Left, layer->Top, layer->Width, layer->Height});
            }
        }
        return found;
    }();
    return panels;
}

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
struct LoadedPalette : layouttest::LayoutLists {
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope{&compiled};
    platform::CapturedMessages messages;
    std::vector<PalettePart> parts;

    LoadedPalette() {
        loaded = LoadLayoutTable("ZZQ", ltPalette, targets);
        for (const TLayer* layer : layouttest::BackToFront(palette)) {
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
    const std::vector<Panel>& panels = compartments();
    const std::size_t count = panels.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (faceOf(panels[i]).contains(withAir)) {
            places.push_back(i);
        }
    }
    if (!places.empty()) {
        return places;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (stacked(panels[i], panels[i + 1]) && stackedFace(panels[i], panels[i + 1]).contains(withAir)) {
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
        const Panel& panel = compartments()[place % kStackedMark];
        EXPECT_EQ(kinds.size(), 1u) << "the compartment at " << panel.left << "," << panel.top << " mixes "
                                    << kinds.size() << " kinds of part";
    }
}

} // namespace
