// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointer/DirtyRects.h"

#include <gtest/gtest.h>

namespace {

TEST(DirtyRects, CoverOldAndNewPlacesWithAMarginThatStaysInTheWindow) {
    struct Case {
        TPoint from;
        TPoint to;
        TRect expected;
    };
    const Case cases[] = {
        {{10, 10}, {15, 12}, {9, 9, 36, 43}},
        {{15, 12}, {10, 10}, {9, 9, 36, 43}},
        {{0, 0}, {3, 0}, {0, 0, 24, 31}},
        {{1, 5}, {0, 5}, {0, 4, 22, 36}},
    };
    for (const Case& c : cases) {
        TPointerState pointer;
        pointer.LastPointerPos = {100, 100};
        TLayer layer{.Left = c.from.X, .Top = c.from.Y, .Width = 20, .Height = 30};
        const TRect dirty = DragLayerBy(pointer, 100 + c.to.X - c.from.X, 100 + c.to.Y - c.from.Y, layer);
        EXPECT_EQ(dirty, c.expected) << c.from.X << "," << c.from.Y;
        EXPECT_EQ(layer.Left, c.to.X);
    }

    const TLayer a{.Left = 0, .Top = 5, .Width = 10, .Height = 10};
    const TLayer b{.Left = 20, .Top = 1, .Width = 5, .Height = 5};
    EXPECT_EQ(UnionDirtyRect(&a, &b), (TRect{0, 0, 26, 16}));
    EXPECT_EQ(UnionDirtyRect(nullptr, &b), (TRect{19, 0, 26, 7}));
    EXPECT_EQ(UnionDirtyRect(&b, nullptr), (TRect{19, 0, 26, 7}));
    EXPECT_FALSE(UnionDirtyRect(nullptr, nullptr).has_value());
}

} // namespace
