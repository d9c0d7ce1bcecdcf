// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Compositor.h"
#include "graphics/DeviceBitmap.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsEx.h"
#include "layers/Layer.h"
#include "layers/ListOfLayers.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fixture::PicterPtr;

// Checks drawing by reading pixels back and comparing them with expected values. Pictures are
// drawn onto other pictures in various modes and offsets, layer chains are rendered from back to
// front through an image store, a button layer is switched between its states, and a finished
// buffer is handed to a device. Pixel values are written 0xRRGGBB, while the picture bytes lie in
// the order blue, green, red. The layer tests share a fixture that builds a fresh store, an empty
// layer list and a grey target for each test, with a snapshot of the target for tests that expect
// no change.
TEST(DrawPicter, CopiesTheVisiblePartAndClipsTheRest) {
    // Every target pixel either shows the source pixel at its offset from (x, y) or keeps
    // its own value; a 0x7F7F7F margin shows anything written outside the clip.
    const auto sourcePixels = fixture::PatternPixels(40, 30, 5);
    const PicterPtr source = fixture::MakePicture(40, 30, sourcePixels);
    // The offsets cover no clipping, clipping at each edge and no overlap. At (-39, -29) only
    // source pixel (39, 29) remains, shown at target (0, 0); at (30, 40) a 30 × 10 part fits; at
    // (-40, 0) the picture ends just before column 0. The 40-wide targets have the source's own
    // width, where whole rows are contiguous in both pictures.
    const struct {
        std::int32_t targetWidth, targetHeight, x, y;
    } cases[] = {
        {60, 50, -10, -5},
        {60, 50, 0, 0},
        {40, 50, 0, 0},
        {40, 30, 0, 0},
        {40, 20, 0, 0},
        {60, 50, 5, 7},
        {60, 50, 30, 40},
        {60, 50, 60, 0},
        {60, 50, 0, 50},
        {60, 50, -40, 0},
        {60, 50, 0, -30},
        {60, 50, -39, -29},
        {20, 10, -5, -5},
        {60, 50, INT_MAX, INT_MAX},
        {60, 50, INT_MIN, INT_MIN},
        {60, 50, INT_MAX, 0},
        {60, 50, 0, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        PicterPtr target(CreatePicter(c.targetWidth, c.targetHeight, 0x7F7F7F));
        DrawPicter(c.x, c.y, *source, *target, dmCopy);
        for (std::int32_t ty = 0; ty < c.targetHeight; ++ty) {
            for (std::int32_t tx = 0; tx < c.targetWidth; ++tx) {
                // 64-bit arithmetic is needed for the extreme offsets: with x = INT_MIN, column 0
                // gives 2147483648, one more than a 32-bit integer holds. The result then fails
                // the sx < 40 test, so the margin colour is expected.
                const std::int64_t sx = std::int64_t{tx} - c.x;
                const std::int64_t sy = std::int64_t{ty} - c.y;
                const bool inside = sx >= 0 && sy >= 0 && sx < 40 && sy < 30;
                const std::uint32_t expected = inside ? sourcePixels[sy * 40 + sx] : 0x7F7F7Fu;
                // A fatal assertion ends the test at the first wrong pixel, so one bad draw does
                // not report up to 3000 failures.
                ASSERT_EQ(fixture::PixelAt(*target, tx, ty), expected) << tx << "," << ty;
            }
        }
        // Nothing lands in the slack after the target's pixels.
        const std::size_t bytes = static_cast<std::size_t>(c.targetWidth) * c.targetHeight * 3;
        // The slack is expected to be zero even though the picture was filled with 0x7F7F7F, so
        // this also requires CreatePicter to clear those bytes and keep the fill colour out of
        // them.
        EXPECT_EQ(std::vector<std::uint8_t>(target->Bits + bytes, target->Bits + bytes + kPixelSlackBytes),
                  std::vector<std::uint8_t>(kPixelSlackBytes, 0));
    }
}

TEST(DrawPicter, CombinesEachByteByMode) {
    // The blend halves each byte before adding, so odd values lose a half each: 255 and 255 give
    // 127 + 127 = 254, 1 and 1 give 0, 100 and 201 give 50 + 100 = 150. A mode is matched as a
    // whole value, not as a set of bits: dmCopy | dmXor leaves the target as it was, as do the
    // panel and hit area modes and the unknown values.
    const struct {
        std::int32_t mode;
        std::uint8_t target, source, expected;
    } cases[] = {
        {dmCopy, 0x5A, 0xC3, 0xC3},   {dmAnd, 0x5A, 0xC3, 0x42},
        {dmOr, 0x5A, 0xC3, 0xDB},     {dmXor, 0x5A, 0xC3, 0x99},
        {dmHalfBlend, 255, 255, 254}, {dmHalfBlend, 1, 1, 0},
        {dmHalfBlend, 200, 100, 150}, {dmHalfBlend, 100, 201, 150},
        {dmPanel, 0x5A, 0xC3, 0x5A},  {dmHitArea, 0x5A, 0xC3, 0x5A},
        {8, 0x5A, 0xC3, 0x5A},        {0, 0x5A, 0xC3, 0x5A},
        {-1, 0x5A, 0xC3, 0x5A},       {dmCopy | dmXor, 0x5A, 0xC3, 0x5A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + std::to_string(c.target) + " " +
                     std::to_string(c.source));
        // Multiplying by 0x010101 repeats the byte in all three channels, 0x5A becoming 0x5A5A5A,
        // so one expected byte serves for the whole pixel.
        const std::uint32_t t = c.target * 0x010101u;
        PicterPtr source(CreatePicter(2, 2, c.source * 0x010101u));
        // At (1, 1) the general path runs; at (0, 0) on an equal width the block copy may.
        for (const std::int32_t at : {0, 1}) {
            PicterPtr target(CreatePicter(2, 3, t));
            DrawPicter(at, at, *source, *target, c.mode);
            EXPECT_EQ(fixture::PixelAt(*target, 1, 1), c.expected * 0x010101u);
            EXPECT_EQ(fixture::PixelAt(*target, at, at), c.expected * 0x010101u);
            // Pixel (0, 2) lies outside the source at both offsets: drawn at 0 the source ends at
            // row 1, drawn at 1 it begins at column 1.
            EXPECT_EQ(fixture::PixelAt(*target, 0, 2), t);
        }
    }
}

TEST(DrawPicter, ColourKeySkipsExactlyTheTransparentColour) {
    // Key 0x102030; the tolerance plays no part in drawing.
    const std::vector<std::uint32_t> pixels = {0x102030, 0x112030, 0x101F30, 0x102031, 0x000000, 0xFFFFFF};
    PicterPtr source = fixture::MakePicture(3, 2, pixels);
    source->KeyRed = 0x10;
    source->KeyGreen = 0x20;
    source->KeyBlue = 0x30;
    // The three near-key pixels differ from the key by one in a single channel, so a draw that
    // used this tolerance would skip them and leave 0xABCDEF there.
    source->KeyTolerance = 5;
    PicterPtr target(CreatePicter(3, 2, 0xABCDEF));
    DrawPicter(0, 0, *source, *target, dmColorKey);
    EXPECT_EQ(fixture::PixelsOf(*target),
              (std::vector<std::uint32_t>{0xABCDEF, 0x112030, 0x101F30, 0x102031, 0x000000, 0xFFFFFF}));
}

class RenderLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        red = images.AddPlainImage(4, 4, 0xFF0000);
        keyed = images.AddPlainImage(3, 3, 0x00FF00);
        // The keyed picture is transparent except for its blue top-left pixel.
        TRGBPicter& k = images.Items(keyed);
        // Setting green alone makes the key 0x00FF00, which relies on a plain image starting with
        // a red and blue key of 0.
        k.KeyGreen = 255;
        // The bytes are blue, green, red, so FF 00 00 is pure blue and reads back as 0x0000FF.
        std::memcpy(k.Bits, "\xFF\x00\x00", 3);
        small = images.AddPlainImage(2, 1, 0x0000FF);
        target.reset(CreatePicter(12, 10, 0x404040));
        before = fixture::PixelsOf(*target);
    }

    std::uint32_t at(int x, int y) const { return fixture::PixelAt(*target, x, y); }

    TListOfImages images;
    // RenderLayers receives only the list, so it reaches the pictures through this pointer. The
    // store is declared first so that it is constructed before the list and destroyed after it.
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
    // (4, 4) is inside the keyed picture, which spans 2 to 4, but beyond the red one, which ends
    // at 3. The transparent pixel therefore leaves the grey background.
    EXPECT_EQ(at(4, 4), 0x404040u);
}

TEST_F(RenderLayersTest, LayersThatDrawNothing) {
    // Each image layer here starts with a valid picture and a drawing mode, then has one field
    // changed, so that field alone must keep it from drawing.
    TLayer* mode8 = layers.AddLayer(0, 0, red, dmCopy, 0);
    mode8->DrawMode = 8;
    TLayer* noImage = layers.AddLayer(4, 4, red, dmColorKey, 0);
    // An index of -1 means no picture and is skipped quietly, unlike other indices outside the
    // store, which throw.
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
    // DrawBevelFrame takes no picture argument; it draws on the one selected here.
    SelectPicter(expected.get());
    // The frame's corners are inclusive while the layer holds a position and a size: 10 + 30 - 1 =
    // 39 and 20 + 40 - 1 = 59.
    DrawBevelFrame(10, 20, 39, 59);
    layers.AddPanel(10, 20, 30, 40);
    // The expected picture is still selected at this point, so a match also shows that rendering
    // directs the frame to its own target.
    RenderLayers(*big, layers);
    EXPECT_EQ(fixture::PixelsOf(*big), fixture::PixelsOf(*expected));

    // A panel far off the ends of the coordinate range is clipped, not overflowed.
    layers.AddPanel(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    // The first panel is still in the list and is drawn over itself, so the frame must come out
    // the same when repeated.
    RenderLayers(*big, layers);
    EXPECT_EQ(fixture::PixelsOf(*big), fixture::PixelsOf(*expected));
}

TEST_F(RenderLayersTest, ImageLayersDrawThePicturesOwnSizeInTheirMode) {
    TLayer* layer = layers.AddLayer(10, 8, red, dmXor, 0);
    layer->Width = 1; // only panels use the layer's size
    layer->Height = 1;
    RenderLayers(*target, layers);
    EXPECT_EQ(at(10, 8), 0x404040u ^ 0xFF0000u);
    // This pixel lies outside the layer's 1 × 1 size but inside the 4 × 4 picture, of which
    // columns 10 to 11 and rows 8 to 9 fit on the 12 × 10 target.
    EXPECT_EQ(at(11, 9), 0x404040u ^ 0xFF0000u); // clipped at the target's edge
    EXPECT_EQ(at(9, 8), 0x404040u);
}

TEST_F(RenderLayersTest, ImageIndexOutsideTheStoreThrows) {
    TLayer* layer = layers.AddLayer(0, 0, red, dmCopy, 0);
    layer->ImageIndex = 99;
    EXPECT_THROW(RenderLayers(*target, layers), std::out_of_range);
}

TEST_F(RenderLayersTest, HandLinkedChainRendersBackToFront) {
    TLayer back{};
    TLayer front{};
    back.ImageIndex = red;
    back.DrawMode = dmCopy;
    front.ImageIndex = small;
    front.DrawMode = dmCopy;
    // Rendering starts at the layer it is given and follows Prev towards the front, so the chain
    // must be entered at its back end.
    back.Prev = &front;
    front.Next = &back;
    RenderLayerChain(*target, &back, &images);
    EXPECT_EQ(at(0, 0), 0x0000FFu);
    // The small picture is one row high, so row 1 still shows the layer behind it.
    EXPECT_EQ(at(0, 1), 0xFF0000u);
}

TEST(SetButtonState, SelectsTheStatesPictureAndItsSize) {
    TListOfImages images;
    const std::int32_t hover = images.AddPlainImage(5, 6, 0);
    const std::int32_t normal = images.AddPlainImage(7, 8, 0);
    const std::int32_t pressed = images.AddPlainImage(9, 10, 0);
    // 100, 1, 2 and 77 are marker values set before the call. States 0 and 4 match no button state
    // and must leave all four fields alone, yet the call still returns true; false is reserved for
    // a null layer.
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
    TLayer layer{};
    layer.ImageIndex = normal;
    layer.Width = 7;
    layer.Height = 8;
    layer.HoverImage = -1;
    // Copy mode would draw a picture, so the index of -1 is what keeps the target grey below.
    layer.DrawMode = dmCopy;
    EXPECT_TRUE(SetButtonState(&layer, lsHover, images));
    EXPECT_EQ(layer.ImageIndex, -1);
    EXPECT_EQ(layer.Width, 7);
    EXPECT_EQ(layer.Height, 8);
    EXPECT_EQ(layer.State, lsHover);
    PicterPtr target(CreatePicter(8, 8, 0x404040));
    RenderLayerChain(*target, &layer, &images);
    EXPECT_EQ(fixture::PixelsOf(*target), std::vector<std::uint32_t>(64, 0x404040));
}

// Records the arguments of the last draw and counts the calls. It keeps the pointer without
// copying the pixels, which lets a test compare addresses, so the buffer must outlive any use of
// it.
class RecordingContext : public TDeviceContext {
public:
    void drawBgr24(const std::uint8_t* bits, std::int32_t width, std::int32_t height,
                   std::int32_t bytesPerRow) override {
        shownBits = bits;
        shownWidth = width;
        shownHeight = height;
        shownBytesPerRow = bytesPerRow;
        ++calls;
    }
    const std::uint8_t* shownBits = nullptr;
    std::int32_t shownWidth = 0, shownHeight = 0, shownBytesPerRow = 0;
    int calls = 0;
};

TEST(GraphicsEx, StartsBlackWithATopDownHeaderAndShowsItsRowsUnpadded) {
    TGraphicsEx buffer(848, 714);
    ASSERT_NE(buffer.Picter, nullptr);
    EXPECT_EQ(buffer.Picter->Width, 848);
    EXPECT_EQ(buffer.Picter->Height, 714);
    const std::size_t bytes = 848u * 714u * 3u;
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.Picter->Bits, buffer.Picter->Bits + bytes),
              std::vector<std::uint8_t>(bytes, 0));
    const TBitmapInfoHeader& header = buffer.BitmapInfo;
    EXPECT_EQ(header.Size, 40u);
    EXPECT_EQ(header.Width, 848);
    // A negative height marks a bitmap whose first row in memory is the top one, which is how the
    // picture stores its rows.
    EXPECT_EQ(header.Height, -714);
    EXPECT_EQ(header.Planes, 1);
    EXPECT_EQ(header.BitCount, 24);
    EXPECT_EQ(header.Compression, 0u);
    EXPECT_EQ(header.SizeImage, 0u);
    EXPECT_EQ(header.ClrUsed, 0u);

    RecordingContext context;
    buffer.Show(context);
    EXPECT_EQ(context.calls, 1);
    // Equal addresses show that the buffer's own pixels are passed on, with no copy in between.
    EXPECT_EQ(context.shownBits, buffer.Picter->Bits);
    EXPECT_EQ(context.shownWidth, 848);
    EXPECT_EQ(context.shownHeight, 714);
    // 848 × 3 is a multiple of four: the rows a display reads are the picture's rows.
    EXPECT_EQ(context.shownBytesPerRow, 848 * 3);
    EXPECT_EQ(context.shownBytesPerRow % 4, 0);
}

TEST(ToDeviceBitmap, PadsTopDownRowsWithZeros) {
    const auto pixels = fixture::PatternPixels(5, 2, 4);
    PicterPtr picture = fixture::MakePicture(5, 2, pixels);
    const TDeviceBitmap bitmap = ToDeviceBitmap(*picture);
    EXPECT_EQ(bitmap.Width, 5);
    EXPECT_EQ(bitmap.Height, 2);
    // Device rows are rounded up to a multiple of four bytes: 5 × 3 = 15 becomes 16, so two rows
    // take 32 bytes. Four pixels make 12 bytes and need no padding.
    EXPECT_EQ(bitmap.Stride, 16);
    EXPECT_EQ(bitmap.Header.Height, -2);
    ASSERT_EQ(bitmap.Bits.size(), 32u);
    for (int y = 0; y < 2; ++y) {
        // Source rows start 15 bytes apart and device rows 16, so each row is compared from its
        // own start and the pad byte separately.
        EXPECT_EQ(0, std::memcmp(bitmap.Bits.data() + y * 16, picture->Bits + y * 15, 15));
        EXPECT_EQ(bitmap.Bits[y * 16 + 15], 0);
    }
    PicterPtr four(CreatePicter(4, 1, 0x010203));
    EXPECT_EQ(ToDeviceBitmap(*four).Stride, 12);
}

} // namespace
