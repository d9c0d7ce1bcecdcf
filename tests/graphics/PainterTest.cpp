// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Painter.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using fixture::PicterPtr;

constexpr std::uint32_t kBackground = 0x000000;
constexpr std::uint32_t kSelectColour = 0x9B0FFF; // red 155, green 15, blue 255
constexpr std::uint32_t kOutline = 0x282828;
constexpr std::uint32_t kLight = 0x9ADEF3;
constexpr std::uint32_t kDark = 0x595959;
constexpr std::uint32_t kFace = 0x7AD3EF;

using Points = std::set<std::pair<int, int>>;

// The pixels that differ from the black background.
Points drawnPixels(const TRGBPicter& picture) {
    Points points;
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            if (fixture::PixelAt(picture, x, y) != kBackground) {
                points.insert({x, y});
            }
        }
    }
    return points;
}

Points drawOn(int width, int height, const std::function<void(TPainter&)>& draw, TDrawOrigin origin = {}) {
    PicterPtr picture(CreatePicter(width, height, 0));
    TPainter painter(*picture, origin);
    draw(painter);
    return drawnPixels(*picture);
}

Points box(int x1, int y1, int x2, int y2) {
    Points points;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            points.insert({x, y});
        }
    }
    return points;
}

TEST(Painter, StartsInItsOwnColourAndKeepsEachPaintersColourApart) {
    PicterPtr first(CreatePicter(4, 3, 0));
    PicterPtr second(CreatePicter(4, 3, 0));
    TPainter one(*first);
    TPainter other(*second);
    other.SetDrawColor(1, 2, 3);
    one.FillBox(1, 2, 1, 2);
    other.FillBox(3, 0, 3, 0);
    EXPECT_EQ(fixture::PixelAt(*first, 1, 2), kSelectColour);
    EXPECT_EQ(fixture::PixelAt(*second, 3, 0), 0x010203u);
    EXPECT_EQ(drawnPixels(*first), (Points{{1, 2}}));
    EXPECT_EQ(drawnPixels(*second), (Points{{3, 0}}));
}

TEST(Painter, LinesRectanglesAndBoxesCoverTheirInclusiveRanges) {
    struct Case {
        const char* name;
        std::function<void(TPainter&)> draw;
        Points expected;
        TDrawOrigin origin{};
    };
    Points outline = box(1, 1, 5, 4);
    for (const auto& inner : box(2, 2, 4, 3)) {
        outline.erase(inner);
    }
    const Case cases[] = {
        {"hline", [](TPainter& p) { p.DrawHLine(3, 10, 2); }, box(3, 2, 10, 2)},
        {"hline reversed", [](TPainter& p) { p.DrawHLine(10, 3, 2); }, box(3, 2, 10, 2)},
        {"vline", [](TPainter& p) { p.DrawVLine(4, 1, 6); }, box(4, 1, 4, 6)},
        {"vline reversed", [](TPainter& p) { p.DrawVLine(4, 6, 1); }, box(4, 1, 4, 6)},
        {"rect", [](TPainter& p) { p.DrawRect(1, 1, 5, 4); }, outline},
        {"fillbox", [](TPainter& p) { p.FillBox(2, 1, 4, 3); }, box(2, 1, 4, 3)},
        {"fillbox reversed x", [](TPainter& p) { p.FillBox(10, 0, 3, 5); }, {}},
        {"fillbox reversed y", [](TPainter& p) { p.FillBox(0, 5, 3, 0); }, {}},
        {"fillbox clipped", [](TPainter& p) { p.FillBox(-5, -5, 1, 2); }, box(0, 0, 1, 2)},
        {"hline clipped", [](TPainter& p) { p.DrawHLine(-100, 100, 7); }, box(0, 7, 11, 7)},
        {"hline below", [](TPainter& p) { p.DrawHLine(0, 5, 8); }, {}},
        {"whole range", [](TPainter& p) { p.FillBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX); }, box(0, 0, 11, 7)},
        {"pixel right of the picture", [](TPainter& p) { p.FillBox(12, 0, 12, 0); }, {}},
        {"pixel above the picture", [](TPainter& p) { p.FillBox(0, -1, 0, -1); }, {}},
        {"far-off pixel", [](TPainter& p) { p.FillBox(INT_MAX, 1, INT_MAX, 1); }, {}},
        {"box through the origin", [](TPainter& p) { p.FillBox(12, 10, 14, 11); }, box(2, 0, 4, 1), {10, 10}},
        {"origin beyond the range",
         [](TPainter& p) { p.FillBox(INT_MIN, INT_MIN, INT_MIN + 2, INT_MIN + 1); },
         box(0, 0, 2, 1),
         {INT_MIN, INT_MIN}},
        {"shift past the end of the range",
         [](TPainter& p) { p.FillBox(INT_MAX - 1, 0, INT_MAX, 0); },
         {},
         {INT_MIN, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawOn(12, 8, c.draw, c.origin), c.expected);
    }
}

TEST(Painter, SortPairOrdersTwoValues) {
    const std::pair<int, int> cases[] = {{1, 2}, {2, 1}, {3, 3}, {INT_MAX, INT_MIN}};
    for (auto [a, b] : cases) {
        const int low = std::min(a, b);
        const int high = std::max(a, b);
        SortPair(a, b);
        EXPECT_EQ(a, low);
        EXPECT_EQ(b, high);
    }
}

std::vector<std::uint32_t> frame(int width, int height, int x1, int y1, int x2, int y2) {
    PicterPtr picture(CreatePicter(width, height, 0));
    TPainter(*picture).DrawBevelFrame(x1, y1, x2, y2);
    return fixture::PixelsOf(*picture);
}

TEST(DrawBevelFrame, PaintsOutlineHighlightShadowAndFace) {
    const std::vector<std::uint32_t> pixels = frame(12, 12, 0, 0, 9, 9);
    auto at = [&](int x, int y) { return pixels[y * 12 + x]; };
    const struct {
        int x, y;
        std::uint32_t colour;
    } cases[] = {
        {0, 0, kOutline}, {9, 0, kOutline}, {0, 9, kOutline},     {9, 9, kOutline},     {5, 0, kOutline},
        {9, 5, kOutline}, {1, 1, kLight},   {5, 1, kLight},       {1, 5, kLight},       {8, 1, kDark},
        {1, 8, kDark},    {8, 8, kDark},    {8, 5, kDark},        {5, 8, kDark},        {2, 2, kFace},
        {7, 7, kFace},    {5, 4, kFace},    {10, 5, kBackground}, {5, 10, kBackground},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
    }
}

TEST(DrawBevelFrame, CornersInAnyOrderAndClippingGiveTheSamePixels) {
    const auto reference = frame(12, 12, 1, 2, 9, 10);
    EXPECT_EQ(frame(12, 12, 9, 10, 1, 2), reference);
    EXPECT_EQ(frame(12, 12, 9, 2, 1, 10), reference);

    // A frame partly outside shows exactly the part that lies inside: drawn shifted by
    // (-4, -5) on a small picture, it matches a window of the full frame.
    const auto shifted = frame(6, 5, -3, -3, 5, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(shifted[y * 6 + x], reference[(y + 5) * 12 + (x + 4)]) << x << "," << y;
        }
    }

    // Corners at the ends of the integer range: the whole picture is face colour.
    const auto huge = frame(6, 5, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(huge, std::vector<std::uint32_t>(30, kFace));
}

} // namespace
