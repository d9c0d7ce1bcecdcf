// SPDX-License-Identifier: GPL-3.0-or-later
// The committed button table against the real pictures: the fruit buttons stand inside the
// window's shape without hiding any fruit, the toolbar buttons sit in their strip in a sensible
// order, the title strip tops the palette column, and no two button rectangles overlap.
#include "app/core/LayoutTable.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/CursorFile.h"
#include "tests/content/LayoutTestSupport.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWindowWidth = 848;
constexpr std::int32_t kWindowHeight = 713;
const QRect kStage(0, 0, 592, 673);
const QRect kPaletteColumn(592, 0, 256, 713);
const QRect kToolbarStrip(0, 673, 848, 40);
// Where the palette parts lie: the whole column below its top panel.
const QRect kPaletteCompartments(592, 25, 256, 648);
// The faces inside the two-pixel bevels of the toolbar strip and of the column's top panel.
const QRect kToolbarFace(kToolbarStrip.adjusted(2, 2, -2, -2));
const QRect kTopPanelFace(QRect(592, 0, 256, 25).adjusted(2, 2, -2, -2));

constexpr std::int32_t kLastFruitKind = 10;
constexpr std::int32_t kTitleStripKind = 25;

// The panel face (122, 211, 239) after the background filter, which darkens flat areas by 10.
constexpr std::uint8_t kFilteredFaceRed = 112;
constexpr std::uint8_t kFilteredFaceGreen = 201;
constexpr std::uint8_t kFilteredFaceBlue = 229;

struct FruitPlace {
    const char* picture;
    std::int32_t left;
    std::int32_t top;
};

// Fruit numbers 1 to 10 and where each fruit's picture stands on the stage.
const FruitPlace kFruits[] = {{"ABC1", 243, 125}, {"ABC2", 290, 119}, {"ABC3", 262, 128}, {"ABC4", 86, 158},
                              {"ABC5", 251, 185}, {"ABC6", 293, 145}, {"ABC7", 248, 142}, {"ABC8", 249, 191},
                              {"ABC9", 229, 140}, {"ABC10", 296, 147}};

// The toolbar from left to right, in its groups: files, history, settings and help, Close.
const std::vector<std::vector<std::int32_t>> kToolbarGroups = {{12, 19, 14, 15}, {17, 18}, {20, 21, 22}, {11}};

// A yes/no mark for every pixel of the window.
class WindowMask {
public:
    WindowMask() : marks_(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, false) {}
    explicit WindowMask(const QRegion& region) : WindowMask() {
        for (const QRect& rect : region) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    set(x, y);
                }
            }
        }
    }
    static bool inWindow(int x, int y) { return x >= 0 && y >= 0 && x < kWindowWidth && y < kWindowHeight; }
    bool at(int x, int y) const { return inWindow(x, y) && marks_[index(x, y)]; }
    void set(int x, int y) {
        if (inWindow(x, y)) {
            marks_[index(x, y)] = true;
        }
    }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * kWindowWidth + x; }
    std::vector<bool> marks_;
};

// The visible part of the window: the stage inside the ellipse, the palette column and the
// toolbar strip.
QRegion windowShape() {
    const QRegion ellipse(QRect(QPoint(6, 3), QPoint(1007, 1007)), QRegion::Ellipse);
    return ellipse.intersected(kStage).united(kPaletteColumn).united(kToolbarStrip);
}

std::string describe(int x, int y) {
    std::ostringstream text;
    text << "(" << x << ", " << y << ")";
    return text.str();
}

const std::uint8_t* pixelAt(const TRGBPicter& picture, int x, int y) {
    return picture.Bits + (static_cast<std::size_t>(y) * picture.Width + x) * 3;
}

// The button table loaded by the game's own loader into a fresh store from the compiled
// resources, with the Undo and Redo pictures of their available look beside it.
struct ButtonTable : layouttest::LayoutLists {
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope{&compiled};
    platform::CapturedMessages messages;
    std::int32_t undoAvailable = images.AddImage("abc18");
    std::int32_t redoAvailable = images.AddImage("abc19");
    bool loaded = LoadLayoutTable("ZZXM", ltButtons, targets);

    std::vector<const TLayer*> layers() const { return layouttest::BackToFront(buttons); }
    std::map<std::int32_t, const TLayer*> byKind() const {
        std::map<std::int32_t, const TLayer*> kinds;
        for (const TLayer* layer : layers()) {
            kinds[layer->Kind] = layer;
        }
        return kinds;
    }
    // The pictures a button can show: its three states, and for Undo and Redo the available look.
    std::vector<std::int32_t> looks(const TLayer& layer) const {
        std::vector<std::int32_t> indices = {layer.NormalImage, layer.HoverImage, layer.PressedImage};
        if (&layer == undo) {
            indices.push_back(undoAvailable);
        }
        if (&layer == redo) {
            indices.push_back(redoAvailable);
        }
        return indices;
    }
};

TEST(ButtonLayout, EveryCommandHasExactlyOneButton) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded) << "ZZXM is not compiled in";
    std::map<std::int32_t, int> counts;
    for (const TLayer* layer : table.layers()) {
        ++counts[layer->Kind];
    }
    std::map<std::int32_t, int> expected;
    for (std::int32_t kind = 1; kind <= kLastFruitKind; ++kind) {
        expected[kind] = 1;
    }
    for (const auto& group : kToolbarGroups) {
        for (std::int32_t kind : group) {
            expected[kind] = 1;
        }
    }
    expected[kTitleStripKind] = 1;
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(table.messages.messages.empty()) << "the table names a missing picture";
}

TEST(ButtonLayout, FruitButtonsStayInsideTheWindowAndHideNoFruit) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded);
    const WindowMask visible(windowShape());
    // Which fruits have an opaque pixel at each stage pixel, one bit per fruit.
    std::vector<std::uint16_t> fruitBits(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
    TListOfImages fruitImages;
    for (std::size_t f = 0; f < std::size(kFruits); ++f) {
        const TRGBPicter& fruit = fruitImages.Items(fruitImages.AddImage(kFruits[f].picture));
        ASSERT_GT(fruit.Width, 0) << kFruits[f].picture << " is missing";
        for (int y = 0; y < fruit.Height; ++y) {
            for (int x = 0; x < fruit.Width; ++x) {
                const int wx = kFruits[f].left + x;
                const int wy = kFruits[f].top + y;
                if (WindowMask::inWindow(wx, wy) && TListOfImages::IsOpaqueAt(fruit, x + 1, y + 1)) {
                    fruitBits[static_cast<std::size_t>(wy) * kWindowWidth + wx] |= 1u << f;
                }
            }
        }
    }

    for (const TLayer* layer : table.layers()) {
        if (layer->Kind > kLastFruitKind) {
            continue;
        }
        // Only the first offending pixel of each kind is reported per button.
        std::optional<std::string> outside, onPalette, onFruit;
        for (std::int32_t index : table.looks(*layer)) {
            const TRGBPicter& picture = table.images.Items(index);
            for (int y = 0; y < picture.Height; ++y) {
                for (int x = 0; x < picture.Width; ++x) {
                    if (!TListOfImages::IsOpaqueAt(picture, x + 1, y + 1)) {
                        continue;
                    }
                    const int wx = layer->Left + x;
                    const int wy = layer->Top + y;
                    if (!visible.at(wx, wy) && !outside) {
                        outside = describe(wx, wy);
                    }
                    if (kPaletteCompartments.contains(wx, wy) && !onPalette) {
                        onPalette = describe(wx, wy);
                    }
                    if (WindowMask::inWindow(wx, wy) && !onFruit) {
                        const std::uint16_t bits = fruitBits[static_cast<std::size_t>(wy) * kWindowWidth + wx];
                        for (std::size_t f = 0; f < std::size(kFruits) && bits != 0; ++f) {
                            if (bits & (1u << f)) {
                                onFruit = describe(wx, wy) + " over " + kFruits[f].picture;
                                break;
                            }
                        }
                    }
                }
            }
        }
        EXPECT_FALSE(outside) << "fruit button " << layer->Kind << " is cut by the window shape at " << *outside;
        EXPECT_FALSE(onPalette) << "fruit button " << layer->Kind << " covers the palette at " << *onPalette;
        EXPECT_FALSE(onFruit) << "fruit button " << layer->Kind << " hides a fruit at " << *onFruit;
    }
}

// Rectangles, not just painted pixels: the hover and press of one button must never reach into
// another's picture, and the buttons hit by rectangle answer anywhere inside theirs.
TEST(ButtonLayout, NoTwoButtonRectanglesOverlap) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded);
    const auto layers = table.layers();
    for (std::size_t a = 0; a < layers.size(); ++a) {
        for (std::size_t b = a + 1; b < layers.size(); ++b) {
            const QRect first(layers[a]->Left, layers[a]->Top, layers[a]->Width, layers[a]->Height);
            const QRect second(layers[b]->Left, layers[b]->Top, layers[b]->Width, layers[b]->Height);
            EXPECT_FALSE(first.intersects(second))
                << "buttons " << layers[a]->Kind << " and " << layers[b]->Kind << " overlap at "
                << describe(first.intersected(second).left(), first.intersected(second).top());
        }
    }
}

TEST(ButtonLayout, ToolbarButtonsSitInTheStripInGroups) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded);
    const auto kinds = table.byKind();
    std::vector<const TLayer*> ordered;
    for (const auto& group : kToolbarGroups) {
        for (std::int32_t kind : group) {
            ASSERT_TRUE(kinds.count(kind)) << "no toolbar button for command " << kind;
            ordered.push_back(kinds.at(kind));
        }
    }
    for (const TLayer* layer : ordered) {
        for (std::int32_t index : table.looks(*layer)) {
            const TRGBPicter& picture = table.images.Items(index);
            const QRect rect(layer->Left, layer->Top, picture.Width, picture.Height);
            EXPECT_TRUE(kToolbarFace.contains(rect))
                << "command " << layer->Kind << " (" << picture.Name << ") leaves the toolbar face";
        }
    }
    // Left to right in the order above, with more room between groups than inside any group.
    int widestInGroup = 0;
    int narrowestBetween = kWindowWidth;
    std::size_t at = 0;
    for (std::size_t g = 0; g < kToolbarGroups.size(); ++g) {
        for (std::size_t i = 0; i < kToolbarGroups[g].size(); ++i, ++at) {
            if (at == 0) {
                continue;
            }
            const TLayer& before = *ordered[at - 1];
            const int gap = ordered[at]->Left - (before.Left + before.Width);
            EXPECT_GT(gap, 0) << "command " << ordered[at]->Kind << " does not follow command " << before.Kind;
            if (i == 0) {
                narrowestBetween = std::min(narrowestBetween, gap);
            } else {
                widestInGroup = std::max(widestInGroup, gap);
            }
        }
    }
    EXPECT_GT(narrowestBetween, widestInGroup);
}

TEST(ButtonLayout, TitleStripTopsThePaletteColumn) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded);
    const auto kinds = table.byKind();
    ASSERT_TRUE(kinds.count(kTitleStripKind));
    const TLayer& strip = *kinds.at(kTitleStripKind);
    EXPECT_TRUE(kTopPanelFace.contains(QRect(strip.Left, strip.Top, strip.Width, strip.Height)))
        << "title strip at " << describe(strip.Left, strip.Top) << " size " << strip.Width << " x " << strip.Height;
}

// Buttons drawn in copy mode paint their whole square over the filtered panel face: any
// other colour along their edge shows as a seam around them.
TEST(ButtonLayout, CopyModeButtonsMeetThePanelWithoutASeam) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded);
    for (const TLayer* layer : table.layers()) {
        if (layer->DrawMode != dmCopy) {
            continue;
        }
        for (std::int32_t index : table.looks(*layer)) {
            const TRGBPicter& picture = table.images.Items(index);
            int seam = 0;
            for (int y = 0; y < picture.Height; ++y) {
                for (int x = 0; x < picture.Width; ++x) {
                    if (x != 0 && y != 0 && x != picture.Width - 1 && y != picture.Height - 1) {
                        continue;
                    }
                    const std::uint8_t* bgr = pixelAt(picture, x, y);
                    seam += (bgr[0] != kFilteredFaceBlue || bgr[1] != kFilteredFaceGreen || bgr[2] != kFilteredFaceRed)
                                ? 1
                                : 0;
                }
            }
            EXPECT_EQ(seam, 0) << picture.Name << " (command " << layer->Kind << ") has " << seam
                               << " edge pixels off the panel colour";
        }
    }
}

// Mean colourfulness (largest minus smallest channel) of a picture.
double colourfulness(const TRGBPicter& picture) {
    double sum = 0;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t* bgr = pixelAt(picture, x, y);
            sum += std::max({bgr[0], bgr[1], bgr[2]}) - std::min({bgr[0], bgr[1], bgr[2]});
        }
    }
    return picture.Width * picture.Height > 0 ? sum / (picture.Width * picture.Height) : 0;
}

// Undo and Redo start unavailable, so the table must name their grey look as the normal
// picture; the available look is exchanged in when a step becomes possible.
TEST(ButtonLayout, UndoAndRedoNameTheirGreyLookAsNormalPicture) {
    ButtonTable table;
    ASSERT_TRUE(table.loaded);
    ASSERT_NE(table.undo, nullptr);
    ASSERT_NE(table.redo, nullptr);
    // Both looks share the panel-coloured edge, so the difference comes from the tile and its arrow.
    constexpr double kMinColourDrop = 10.0;
    const struct {
        const TLayer* button;
        std::int32_t available;
    } cases[] = {{table.undo, table.undoAvailable}, {table.redo, table.redoAvailable}};
    for (const auto& c : cases) {
        const TRGBPicter& grey = table.images.Items(c.button->NormalImage);
        const TRGBPicter& available = table.images.Items(c.available);
        const TRGBPicter& hover = table.images.Items(c.button->HoverImage);
        ASSERT_EQ(grey.Width, available.Width) << grey.Name;
        ASSERT_EQ(grey.Height, available.Height) << grey.Name;
        EXPECT_LT(colourfulness(grey) + kMinColourDrop, colourfulness(available))
            << grey.Name << " vs " << available.Name;
        EXPECT_LT(colourfulness(grey) + kMinColourDrop, colourfulness(hover)) << grey.Name << " vs " << hover.Name;
    }
}

TEST(GrabHandCursor, HotSpotLiesOnTheHandAndTheCornerIsClear) {
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope(&compiled);
    const auto bytes = platform::findResource("CURGRABHAND");
    ASSERT_TRUE(bytes) << "CURGRABHAND is not compiled in";
    const auto cursor = CursorFromFile(*bytes);
    ASSERT_TRUE(cursor);
    const QImage image = cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(32, 32));
    const QPoint hot = cursor->hotSpot();
    ASSERT_TRUE(image.rect().contains(hot)) << "hot spot " << describe(hot.x(), hot.y());
    constexpr int kOpaqueAlpha = 128;
    // The corner stays see-through: a cursor that lost its alpha shows as a square.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_GE(qAlpha(image.pixel(hot)), kOpaqueAlpha)
        << "the hot spot " << describe(hot.x(), hot.y()) << " points at empty space";
}

} // namespace
