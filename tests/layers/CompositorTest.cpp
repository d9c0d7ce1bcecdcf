// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/Compositor.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fixture::PicterPtr;

class RenderLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        red = images.AddPlainImage(4, 4, 0xFF0000);
        keyed = images.AddPlainImage(3, 3, 0x00FF00);
        // The keyed picture is transparent except for its blue top-left pixel.
        TRGBPicter& k = images.Items(keyed);
        k.KeyGreen = 255;
        std::memcpy(k.Bits, "\xFF\x00\x00", 3);
        small = images.AddPlainImage(2, 1, 0x0000FF);
        target.reset(CreatePicter(12, 10, 0x404040));
        before = fixture::PixelsOf(*target);
    }

    std::uint32_t at(int x, int y) const { return fixture::PixelAt(*target, x, y); }

    TListOfImages images;
    TListOfLayers layers{&images};
    std::int32_t red = -1, keyed = -1, small = -1;
    PicterPtr target;
    std::vector<std::uint32_t> before;
};

TEST_F(RenderLayersTest, EmptyListLeavesTheTargetUnchanged) {
    RenderLayers(*target, layers);
    EXPECT_EQ(fixture::PixelsOf(*target), before);
}

TEST_F(RenderLayersTest, FrontLayerEndsUpOnTop) {
    layers.AddLayer(0, 0, red, dmCopy, 0);
    layers.AddLayer(2, 2, keyed, dmColorKey, 0); // nearer the front
    RenderLayers(*target, layers);
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(2, 2), 0x0000FFu);
    EXPECT_EQ(at(3, 3), 0xFF0000u); // transparent pixels show the layer behind
    EXPECT_EQ(at(4, 4), 0x404040u);
}

TEST_F(RenderLayersTest, LayersThatDrawNothing) {
    TLayer* mode8 = layers.AddLayer(0, 0, red, dmCopy, 0);
    mode8->DrawMode = 8;
    TLayer* noImage = layers.AddLayer(4, 4, red, dmColorKey, 0);
    noImage->ImageIndex = -1;
    layers.AddHitArea(0, 0, 12, 10, 25);
    TLayer* hitWithImage = layers.AddLayer(6, 6, red, dmCopy, 0);
    hitWithImage->DrawMode = dmHitArea;
    RenderLayers(*target, layers);
    EXPECT_EQ(fixture::PixelsOf(*target), before);
}

TEST_F(RenderLayersTest, PanelLayerDrawsTheBevelFrameOverItsRectangle) {
    PicterPtr big(CreatePicter(60, 70, 0x404040));
    PicterPtr expected(CreatePicter(60, 70, 0x404040));
    TPainter(*expected).DrawBevelFrame(10, 20, 39, 59);
    layers.AddPanel(10, 20, 30, 40);
    RenderLayers(*big, layers);
    EXPECT_EQ(fixture::PixelsOf(*big), fixture::PixelsOf(*expected));

    // A panel far off the ends of the coordinate range is clipped, not overflowed.
    layers.AddPanel(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    RenderLayers(*big, layers);
    EXPECT_EQ(fixture::PixelsOf(*big), fixture::PixelsOf(*expected));
}

TEST_F(RenderLayersTest, ImageLayersDrawThePicturesOwnSizeInTheirMode) {
    TLayer* layer = layers.AddLayer(10, 8, red, dmXor, 0);
    layer->Width = 1; // only panels use the layer's size
    layer->Height = 1;
    RenderLayers(*target, layers);
    EXPECT_EQ(at(10, 8), 0x404040u ^ 0xFF0000u);
    EXPECT_EQ(at(11, 9), 0x404040u ^ 0xFF0000u); // clipped at the target's edge
    EXPECT_EQ(at(9, 8), 0x404040u);
}

TEST_F(RenderLayersTest, ImageIndexOutsideTheStoreThrows) {
    TLayer* layer = layers.AddLayer(0, 0, red, dmCopy, 0);
    layer->ImageIndex = 99;
    EXPECT_THROW(RenderLayers(*target, layers), std::out_of_range);
}

// A part of the window rendered on its own, its corner as the origin, holds exactly the
// pixels of that part of the whole rendering; layers far off the integer range clip away.
TEST_F(RenderLayersTest, RenderingFromAnOriginEqualsThatPartOfTheWhole) {
    layers.AddPanel(1, 1, 9, 7);
    layers.AddLayer(-2, 3, red, dmCopy, 0);
    layers.AddLayer(5, 4, keyed, dmColorKey, 0);
    layers.AddLayer(9, 8, small, dmHalfBlend, 0);
    layers.AddPanel(INT_MAX - 3, INT_MIN, INT_MAX, INT_MAX);
    layers.AddLayer(INT_MAX, INT_MAX, red, dmCopy, 0);
    layers.AddLayer(INT_MIN, INT_MIN, red, dmCopy, 0);
    RenderLayers(*target, layers);

    const struct {
        TDrawOrigin origin;
        std::int32_t width, height;
    } cases[] = {
        {{0, 0}, 12, 10}, {{3, 2}, 4, 5}, {{0, 5}, 12, 3}, {{9, 7}, 3, 3}, {{-4, -3}, 6, 6}, {{11, 9}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.origin.X) + "," + std::to_string(c.origin.Y));
        PicterPtr part(CreatePicter(c.width, c.height, 0x404040));
        RenderLayers(*part, layers, c.origin);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int wholeX = x + c.origin.X;
                const int wholeY = y + c.origin.Y;
                const bool inside = wholeX >= 0 && wholeX < 12 && wholeY >= 0 && wholeY < 10;
                if (inside) {
                    EXPECT_EQ(fixture::PixelAt(*part, x, y), at(wholeX, wholeY)) << x << "," << y;
                }
            }
        }
    }

    // Origins at the ends of the range show the layers placed there, where they are, and
    // nothing else.
    PicterPtr low(CreatePicter(4, 4, 0x404040));
    RenderLayers(*low, layers, {INT_MIN, INT_MIN});
    EXPECT_EQ(fixture::PixelsOf(*low), std::vector<std::uint32_t>(16, 0xFF0000));
    PicterPtr high(CreatePicter(3, 3, 0x404040));
    RenderLayers(*high, layers, {INT_MAX - 1, INT_MAX - 1});
    EXPECT_EQ(fixture::PixelsOf(*high), (std::vector<std::uint32_t>{0x404040, 0x404040, 0x404040, 0x404040, 0xFF0000,
                                                                    0xFF0000, 0x404040, 0xFF0000, 0xFF0000}));
}

TEST(SetButtonState, SelectsTheStatesPictureAndItsSize) {
    TListOfImages images;
    const std::int32_t hover = images.AddPlainImage(5, 6, 0);
    const std::int32_t normal = images.AddPlainImage(7, 8, 0);
    const std::int32_t pressed = images.AddPlainImage(9, 10, 0);
    const struct {
        std::int32_t state;
        std::int32_t imageIndex, width, height, stateAfter;
    } cases[] = {
        {lsHover, hover, 5, 6, lsHover},
        {lsNormal, normal, 7, 8, lsNormal},
        {lsPressed, pressed, 9, 10, lsPressed},
        {0, 100, 1, 2, 77},
        {4, 100, 1, 2, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TLayer layer{};
        layer.ImageIndex = 100;
        layer.Width = 1;
        layer.Height = 2;
        layer.State = 77;
        layer.HoverImage = hover;
        layer.NormalImage = normal;
        layer.PressedImage = pressed;
        EXPECT_TRUE(SetButtonState(&layer, c.state, images));
        EXPECT_EQ(layer.ImageIndex, c.imageIndex);
        EXPECT_EQ(layer.Width, c.width);
        EXPECT_EQ(layer.Height, c.height);
        EXPECT_EQ(layer.State, c.stateAfter);
    }
    EXPECT_FALSE(SetButtonState(nullptr, lsHover, images));

    // A state without a picture: no image, the old size stays, and nothing is drawn.
    TListOfLayers list(&images);
    TLayer& layer = *list.AddLayer(0, 0, normal, dmCopy, lfButton);
    layer.HoverImage = kNoImage;
    EXPECT_TRUE(SetButtonState(&layer, lsHover, images));
    EXPECT_EQ(layer.ImageIndex, kNoImage);
    EXPECT_EQ(layer.Width, 7);
    EXPECT_EQ(layer.Height, 8);
    EXPECT_EQ(layer.State, lsHover);
    PicterPtr target(CreatePicter(8, 8, 0x404040));
    RenderLayers(*target, list);
    EXPECT_EQ(fixture::PixelsOf(*target), std::vector<std::uint32_t>(64, 0x404040));
}

} // namespace
