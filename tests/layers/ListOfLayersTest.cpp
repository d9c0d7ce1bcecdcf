// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/ListOfLayers.h"

#include "LayerTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ListOfLayersTest : public ::testing::Test {
protected:
    // Images 0..2: plain pictures of distinct sizes.
    void SetUp() override {
        images.AddPlainImage(10, 20, 0xFFFFFF);
        images.AddPlainImage(30, 40, 0xFFFFFF);
        images.AddPlainImage(5, 6, 0xFFFFFF);
    }

    // The layers from the front, named by their Left; also checks the links both ways.
    std::vector<std::int32_t> Order() const {
        EXPECT_TRUE(list.HasConsistentLinks());
        std::vector<std::int32_t> lefts;
        for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
            lefts.push_back(layer->Left);
        }
        std::vector<std::int32_t> backwards;
        for (const TLayer* layer = list.BackLayer(); layer != nullptr; layer = TListOfLayers::NextFrontward(layer)) {
            backwards.insert(backwards.begin(), layer->Left);
        }
        EXPECT_EQ(lefts, backwards);
        return lefts;
    }

    TLayer* Add(std::int32_t left) { return list.AddLayer(left, 0, 0, dmColorKey, lfMovable); }

    TListOfImages images;
    TListOfLayers list{&images};
};

using Lefts = std::vector<std::int32_t>;

TEST_F(ListOfLayersTest, EmptyListHasNothingToFindOrClear) {
    EXPECT_EQ(list.HitTest(0, 0, false), nullptr);
    EXPECT_EQ(list.BackLayer(), nullptr);
    EXPECT_EQ(TListOfLayers::NextFrontward(nullptr), nullptr);
    list.Clear();
    EXPECT_TRUE(list.HasConsistentLinks());
    EXPECT_EQ(list.Front, nullptr);
}

TEST_F(ListOfLayersTest, AddLayerPutsNewLayersInFrontWithImageSize) {
    TLayer* first = list.AddLayer(1, 2, 1, dmColorKey, lfMovable);
    EXPECT_EQ(list.Front, first);
    EXPECT_EQ(list.Back, first);
    TLayer* second = list.AddLayerOfKind(3, 4, 2, dmCopy, lfPaletteSource, 45);
    EXPECT_EQ(Order(), (Lefts{3, 1}));
    EXPECT_EQ(first->Width, 30);
    EXPECT_EQ(first->Height, 40);
    EXPECT_EQ(second->Width, 5);
    EXPECT_EQ(second->Height, 6);
    EXPECT_EQ(second->Kind, 45);
    EXPECT_EQ(second->Flags, lfPaletteSource);
    EXPECT_EQ(second->DrawMode, dmCopy);
    EXPECT_EQ(first->State, 0);
    EXPECT_EQ(first->NormalImage, 0);
}

TEST_F(ListOfLayersTest, AddLayerWithUnknownImageThrowsAndLeavesListAsItWas) {
    Add(1);
    EXPECT_THROW(list.AddLayer(2, 0, 3, dmColorKey, lfMovable), std::out_of_range);
    EXPECT_THROW(list.AddLayer(2, 0, -1, dmColorKey, lfMovable), std::out_of_range);
    EXPECT_EQ(Order(), (Lefts{1}));
}

TEST_F(ListOfLayersTest, ReorderAndDeleteKeepTheLinks) {
    struct Case {
        const char* name;
        int count;     // layers added with Left 1..count, so the front is `count`
        int target;    // Left of the layer acted on, 0 for none
        bool deleting; // DeleteLayer instead of BringToFront
        Lefts expected;
    };
    const Case cases[] = {
        {"bring none", 2, 0, false, {2, 1}},
        {"bring front", 3, 3, false, {3, 2, 1}},
        {"bring back of two", 2, 1, false, {1, 2}},
        {"bring middle", 3, 2, false, {2, 3, 1}},
        {"bring back of three", 3, 1, false, {1, 3, 2}},
        {"delete none", 2, 0, true, {2, 1}},
        {"delete only", 1, 1, true, {}},
        {"delete front", 3, 3, true, {2, 1}},
        {"delete back", 3, 1, true, {3, 2}},
        {"delete middle", 3, 2, true, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        std::vector<TLayer*> added;
        for (int i = 1; i <= c.count; ++i) {
            added.push_back(Add(i));
        }
        TLayer* target = c.target == 0 ? nullptr : added[c.target - 1];
        if (c.deleting) {
            list.DeleteLayer(target);
        } else {
            list.BringToFront(target);
        }
        EXPECT_EQ(Order(), c.expected);
        if (!c.expected.empty()) {
            EXPECT_EQ(list.Front->Left, c.expected.front());
            EXPECT_EQ(list.Back->Left, c.expected.back());
        } else {
            EXPECT_EQ(list.Front, nullptr);
            EXPECT_EQ(list.Back, nullptr);
        }
    }
}

TEST_F(ListOfLayersTest, BroughtLayerKeepsItsIdentity) {
    TLayer* back = Add(1);
    Add(2);
    list.BringToFront(back);
    EXPECT_EQ(list.Front, back);
    EXPECT_EQ(list.Back->Left, 2);
}

TEST_F(ListOfLayersTest, EveryFreedLayerIsReportedBeforeItGoes) {
    std::vector<const TLayer*> freed;
    std::vector<std::int32_t> freedLefts;
    list.OnLayerFreed = [&](const TLayer* layer) {
        freed.push_back(layer);
        freedLefts.push_back(layer->Left);
    };
    TLayer* a = Add(1);
    TLayer* b = Add(2);
    TLayer* c = Add(3);
    EXPECT_TRUE(list.Contains(b));
    list.DeleteLayer(b);
    EXPECT_FALSE(list.Contains(b));
    EXPECT_EQ(freed, (std::vector<const TLayer*>{b}));
    list.Clear();
    EXPECT_EQ(freed, (std::vector<const TLayer*>{b, c, a}));
    EXPECT_EQ(freedLefts, (Lefts{2, 3, 1}));

    // An undo rebuilds the list, so the layers it replaces are reported too.
    TLayer* d = Add(4);
    list.TakeSnapshot();
    Add(5);
    list.CommitSnapshot(true);
    freed.clear();
    list.StepHistory(THistoryDirection::Undo);
    ASSERT_EQ(freed.size(), 2u);
    EXPECT_EQ(freed[1], d);
    list.OnLayerFreed = nullptr; // the fixture's list outlives the vectors the handler fills

    int destroyed = 0;
    {
        TListOfLayers temporary(&images);
        temporary.OnLayerFreed = [&](const TLayer*) { ++destroyed; };
        temporary.AddLayer(0, 0, 0, dmCopy, 0);
        temporary.AddLayer(0, 0, 0, dmCopy, 0);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ListOfLayersTest, HitTestEdgesAreInclusive) {
    list.AddLayer(10, 20, 0, dmColorKey, lfMovable); // 10 × 20: x 10..19, y 20..39
    struct Case {
        std::int32_t x, y;
        bool hit;
    };
    const Case cases[] = {{10, 20, true}, {19, 39, true},  {20, 20, false}, {10, 40, false},
                          {9, 25, false}, {15, 19, false}, {15, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(list.HitTest(c.x, c.y, false) != nullptr, c.hit);
    }
}

TEST_F(ListOfLayersTest, HitTestFarOffLayerDoesNotOverflow) {
    list.AddLayer(0x7FFFFFF0, 0x7FFFFFF0, 1, dmColorKey, lfMovable);
    EXPECT_EQ(list.HitTest(0x7FFFFFFF, 0x7FFFFFFF, false), list.Front);
    EXPECT_EQ(list.HitTest(-0x7FFFFFFF, 0, false), nullptr);
}

TEST_F(ListOfLayersTest, PixelTestLooksThroughTransparentPixels) {
    // Behind: a 3 × 2 solid picture. In front, at the same place: opaque only at (1, 0).
    const std::int32_t solid = layertest::AddKeyedImage(images, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
    const std::int32_t sparse = layertest::AddKeyedImage(images, 3, 2, {{1, 0}});
    TLayer* behind = list.AddLayer(5, 5, solid, dmColorKey, lfMovable);
    TLayer* front = list.AddLayer(5, 5, sparse, dmColorKey, lfMovable);

    EXPECT_EQ(list.HitTest(6, 5, true), front);
    EXPECT_EQ(list.HitTest(5, 5, true), behind);
    EXPECT_EQ(list.HitTest(7, 6, true), behind);
    EXPECT_EQ(list.HitTest(5, 5, false), front);

    // Rectangle-hit layers and panels skip the pixel test.
    front->Flags |= lfRectHit;
    EXPECT_EQ(list.HitTest(5, 5, true), front);
    front->Flags = lfMovable;
    front->DrawMode = dmPanel;
    EXPECT_EQ(list.HitTest(5, 5, true), front);

    // Nothing but transparency under the point: none.
    behind->ImageIndex = sparse;
    front->DrawMode = dmColorKey;
    EXPECT_EQ(list.HitTest(5, 6, true), nullptr);
}

TEST_F(ListOfLayersTest, DisabledLayerIsSkipped) {
    TLayer* behind = list.AddLayer(0, 0, 0, dmColorKey, lfMovable);
    TLayer* front = list.AddHitArea(0, 0, 10, 10, 17);
    front->Flags |= lfDisabled;
    EXPECT_EQ(list.HitTest(3, 3, true), behind);
    EXPECT_EQ(list.HitTest(3, 3, false), behind);
    behind->Flags |= lfDisabled;
    EXPECT_EQ(list.HitTest(3, 3, false), nullptr);
}

TEST_F(ListOfLayersTest, HitAreaAndPanelFields) {
    TLayer* area = list.AddHitArea(1, 2, 30, 40, 25);
    EXPECT_EQ(area->DrawMode, dmHitArea);
    EXPECT_EQ(area->Flags, lfButton | lfRectHit);
    EXPECT_EQ(area->State, lsNormal);
    EXPECT_EQ(area->ImageIndex, -1);
    EXPECT_EQ(area->NormalImage, -1);
    EXPECT_EQ(area->HoverImage, -1);
    EXPECT_EQ(area->PressedImage, -1);
    EXPECT_EQ(area->Width, 30);
    EXPECT_EQ(area->Kind, 25);
    EXPECT_EQ(list.HitTest(30, 41, true), area); // no picture is consulted

    TLayer* panel = list.AddPanel(3, 4, 50, 60);
    EXPECT_EQ(panel->DrawMode, dmPanel);
    EXPECT_EQ(panel->Flags, lfMovable);
    EXPECT_EQ(panel->ImageIndex, kPanelImageIndex);
    EXPECT_EQ(panel->Height, 60);
    EXPECT_EQ(panel->Kind, 0);
}

TEST_F(ListOfLayersTest, RescaleScalesPanelEdgesAndPictureCorners) {
    struct Case {
        double factor;
        std::int32_t left, top, width, height;
        std::int32_t drawMode;
        std::int32_t wantLeft, wantTop, wantWidth, wantHeight;
    };
    const Case cases[] = {
        {1.0, 5, 7, 11, 13, dmPanel, 5, 7, 11, 13},
        {2.0, 5, 7, 11, 13, dmPanel, 2, 3, 6, 7},      // right edge 16 → 8, bottom 20 → 10
        {1.3, 100, 0, 50, 1, dmPanel, 76, 0, 39, 0},   // 150/1.3 = 115.38
        {2.0, 5, 7, 10, 20, dmColorKey, 2, 3, 10, 20}, // pictures keep their size
        {2.0, -5, -7, 10, 20, dmCopy, -2, -3, 10, 20}, // toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " mode " << c.drawMode << " left " << c.left);
        list.Clear();
        TLayer* layer = list.AddFront();
        layer->Left = c.left;
        layer->Top = c.top;
        layer->Width = c.width;
        layer->Height = c.height;
        layer->DrawMode = c.drawMode;
        list.Rescale(c.factor);
        EXPECT_EQ(layer->Left, c.wantLeft);
        EXPECT_EQ(layer->Top, c.wantTop);
        EXPECT_EQ(layer->Width, c.wantWidth);
        EXPECT_EQ(layer->Height, c.wantHeight);
    }
}

TEST_F(ListOfLayersTest, PlaceImageLayersMovesOnlyLayersOfThatImage) {
    TLayer* a = list.AddLayer(1, 1, 0, dmColorKey, 0);
    TLayer* b = list.AddLayer(2, 2, 1, dmColorKey, 0);
    TLayer* c = list.AddLayer(3, 3, 0, dmColorKey, 0);
    list.PlaceImageLayers(2, 50, 50);
    EXPECT_EQ(a->Left, 1);
    EXPECT_EQ(b->Left, 2);

    // The image was reloaded with another size: the layers take it.
    images.Items(0).Width = 77;
    list.PlaceImageLayers(0, 50, 60);
    for (TLayer* layer : {a, c}) {
        EXPECT_EQ(layer->Left, 50);
        EXPECT_EQ(layer->Top, 60);
        EXPECT_EQ(layer->Width, 77);
    }
    EXPECT_EQ(b->Left, 2);
    EXPECT_EQ(b->Width, 30);
}

class ButtonTest : public ListOfLayersTest {
protected:
    void SetUp() override {
        fixture::AddSolidBmpResource(resources, "NORMAL", 4, 3, 0x112233, 0);
        fixture::AddSolidBmpResource(resources, "HOVER", 6, 5, 0x445566, 0);
        fixture::AddSolidBmpResource(resources, "PRESSED", 8, 7, 0x778899, 0);
    }
    platform::MemoryResources resources;
    platform::ScopedResourceProvider provider{&resources};
};

TEST_F(ButtonTest, TakesTheCallersLookAndLoadsItsPicturesInOrder) {
    struct Case {
        std::int32_t kind;
        std::int32_t drawMode;
        std::int32_t flags;
    };
    const Case cases[] = {
        {3, dmColorKey, lfButton},
        {12, dmCopy, lfButton | lfRectHit},
        {17, dmCopy, lfButton | lfRectHit | lfDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::int32_t before = images.Count();
        TLayer* button = list.AddButton(7, 8, "normal", "Hover", "pressed", c.kind, c.drawMode, c.flags);
        EXPECT_EQ(button->DrawMode, c.drawMode);
        EXPECT_EQ(button->Flags, c.flags);
        EXPECT_EQ(button->Kind, c.kind);
        EXPECT_EQ(button->State, lsNormal);
        EXPECT_EQ(button->Left, 7);
        EXPECT_EQ(button->Top, 8);
        // Loaded in the order normal, hover, pressed.
        EXPECT_EQ(button->NormalImage, before);
        EXPECT_EQ(button->HoverImage, before + 1);
        EXPECT_EQ(button->PressedImage, before + 2);
        EXPECT_EQ(button->ImageIndex, button->NormalImage);
        EXPECT_EQ(button->Width, 4);
        EXPECT_EQ(button->Height, 3);
    }
}

TEST_F(ButtonTest, MissingPicturesFallBack) {
    TLayer* noPressed = list.AddButton(0, 0, "normal", "hover", "", 12, dmCopy, lfButton);
    EXPECT_EQ(noPressed->PressedImage, noPressed->HoverImage);

    // The size comes from the first picture that is given.
    TLayer* hoverOnly = list.AddButton(0, 0, "", "hover", "pressed", 12, dmCopy, lfButton);
    EXPECT_EQ(hoverOnly->NormalImage, -1);
    EXPECT_EQ(hoverOnly->ImageIndex, -1);
    EXPECT_EQ(hoverOnly->Width, 6);
    EXPECT_EQ(hoverOnly->Height, 5);
    TLayer* pressedOnly = list.AddButton(0, 0, "", "", "pressed", 12, dmCopy, lfButton);
    EXPECT_EQ(pressedOnly->Width, 8);
    EXPECT_EQ(pressedOnly->HoverImage, -1);
}

} // namespace
