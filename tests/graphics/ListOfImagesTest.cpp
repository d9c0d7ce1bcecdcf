// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ListOfImages.h"
#include "graphics/DrawPicter.h"
#include "graphics/Zlib.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::CapturedMessages;
using platform::MemoryResources;
using platform::MessageIcon;
using platform::ScopedResourceProvider;

class ListOfImagesTest : public ::testing::Test {
protected:
    MemoryResources resources;
    ScopedResourceProvider provider{&resources};
    CapturedMessages messages;
    TListOfImages store;

    void expectOneLoadFailure() {
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "Error loading image");
        EXPECT_EQ(messages.messages[0].caption, "Error");
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::None);
        messages.messages.clear();
    }

    // An entry left by a failed load: empty, and safe to draw and hit-test.
    void expectEmptyAndSafe(const TRGBPicter& picture) {
        EXPECT_EQ(picture.Width, 0);
        EXPECT_EQ(picture.Height, 0);
        EXPECT_NE(picture.Bits, nullptr);
        EXPECT_FALSE(TListOfImages::IsOpaqueAt(picture, 1, 1));
        fixture::PicterPtr target(CreatePicter(8, 8, 0x404040));
        for (std::int32_t mode : {1, 2, 16, 32, 64, 128}) {
            DrawPicter(0, 0, picture, *target, mode);
            DrawPicter(3, 3, picture, *target, mode);
        }
        EXPECT_EQ(fixture::PixelsOf(*target), std::vector<std::uint32_t>(64, 0x404040));
    }
};

TEST_F(ListOfImagesTest, AddImageReturnsSuccessiveIndicesAndMinusOneForNoName) {
    fixture::AddSolidBmpResource(resources, "ABC1", 3, 2, 0x112233, 0xFFFFFF);
    EXPECT_EQ(store.AddImage(""), -1);
    EXPECT_EQ(store.AddImage(nullptr, ""), -1);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.AddImage("ABC1"), 0);
    EXPECT_EQ(store.AddImage("abc1"), 1);
    EXPECT_EQ(store.AddImage("Abc1"), 2);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(store.Items(1).Name, "abc1");
    EXPECT_THROW(store.Items(3), std::out_of_range);
    EXPECT_THROW(store.Items(-1), std::out_of_range);
}

// Pictures left for later keep the places AddImage gives them, stay empty (and safe) until
// LoadLaterImages, and then hold what AddImage would have loaded, with its message for a
// missing one at that moment; a store that defers nothing loads them at once, and a noting
// loader is asked for them only then.
TEST_F(ListOfImagesTest, PicturesLeftForLaterLoadInTheirPlacesWhenAsked) {
    fixture::AddSolidBmpResource(resources, "NORMAL", 3, 2, 0x112233, 0xFFFFFF);
    fixture::AddSolidBmpResource(resources, "HOVER", 4, 5, 0x445566, 0xFFFFFF);
    TListOfImages direct;
    for (const char* name : {"NORMAL", "HOVER", "MISSING", "NORMAL"}) {
        direct.AddImage(name);
    }
    expectOneLoadFailure();

    store.DeferLaterImages = true;
    EXPECT_EQ(store.AddImage("NORMAL"), 0);
    EXPECT_EQ(store.AddLaterImage("HOVER"), 1);
    EXPECT_EQ(store.AddLaterImage("MISSING"), 2);
    EXPECT_EQ(store.AddLaterImage(""), kNoImage);
    EXPECT_EQ(store.AddImage("NORMAL"), 3);
    EXPECT_TRUE(messages.messages.empty());
    expectEmptyAndSafe(store.Items(1));
    store.LoadLaterImages();
    expectOneLoadFailure();
    store.LoadLaterImages();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(store.Count(), direct.Count());
    for (std::int32_t i = 0; i < store.Count(); ++i) {
        EXPECT_EQ(fixture::PixelsOf(store.Items(i)), fixture::PixelsOf(direct.Items(i))) << i;
        EXPECT_EQ(store.Items(i).Name, direct.Items(i).Name) << i;
    }

    TListOfImages atOnce;
    EXPECT_EQ(atOnce.AddLaterImage("HOVER"), 0);
    EXPECT_EQ(atOnce.Items(0).Width, 4);
    for (const bool deferring : {false, true}) {
        TNotingLoader noting;
        TListOfImages notingStore;
        notingStore.Loader = &noting;
        notingStore.DeferLaterImages = deferring;
        notingStore.AddImage("NORMAL");
        notingStore.AddLaterImage("HOVER");
        EXPECT_EQ(noting.Requests.size(), deferring ? 1U : 2U);
        EXPECT_EQ(notingStore.Count(), 2);
    }
}

TEST_F(ListOfImagesTest, LoadsStoredPixelsTopRowFirstWithTheTopLeftPixelAsKey) {
    // 235 pixels make a file stride of 708 bytes; widths 1 to 4 cover every pad length.
    const struct { std::int32_t width, height; } sizes[] = {{1, 1}, {2, 3}, {3, 2}, {4, 2}, {5, 3}, {235, 4}};
    for (const auto& size : sizes) {
        for (std::uint32_t offset : {fixture::kDataOffsetPacked, fixture::kDataOffsetSpare}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
                         std::to_string(offset));
            const auto pixels = fixture::PatternPixels(size.width, size.height, size.width + offset);
            resources.add("PIC", fixture::MakeBmpResource(size.width, size.height, pixels, offset));
            const std::int32_t index = store.AddImage("PIC");
            const TRGBPicter& picture = store.Items(index);
            ASSERT_EQ(picture.Width, size.width);
            ASSERT_EQ(picture.Height, size.height);
            EXPECT_EQ(fixture::PixelsOf(picture), pixels);
            EXPECT_EQ(picture.KeyBlue, static_cast<std::int32_t>(pixels[0] & 0xFF));
            EXPECT_EQ(picture.KeyGreen, static_cast<std::int32_t>((pixels[0] >> 8) & 0xFF));
            EXPECT_EQ(picture.KeyRed, static_cast<std::int32_t>((pixels[0] >> 16) & 0xFF));
            EXPECT_EQ(picture.KeyTolerance, 0);
        }
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ListOfImagesTest, ScaleFactorShrinksLoadedImagesByTruncation) {
    const struct {
        std::int32_t width, height;
        double scale;
        std::int32_t expectedWidth, expectedHeight;
    } cases[] = {
        {75, 75, 1.5, 50, 50}, {235, 405, 1.5, 156, 270}, {592, 673, 1.2732, 464, 528},
        {10, 10, 2.0, 5, 5},   {7, 3, 1.0, 7, 3},         {1, 1, 1.5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " / " + std::to_string(c.scale));
        fixture::AddSolidBmpResource(resources, "PIC", c.width, c.height, 0x808080, 0x00FF00);
        store.ScaleFactor = c.scale;
        const TRGBPicter& picture = store.Items(store.AddImage("PIC"));
        EXPECT_EQ(picture.Width, c.expectedWidth);
        EXPECT_EQ(picture.Height, c.expectedHeight);
        EXPECT_EQ(picture.KeyGreen, 255);
    }
}

TEST_F(ListOfImagesTest, ResamplingTakesTheLastSourcePixelOfEachBlock) {
    // At scale 2 destination pixel (j, i) shows source pixel (2j + 1, 2i + 1), 0-based; the
    // key still comes from the source's top-left pixel, which the result no longer shows.
    const auto pixels = fixture::PatternPixels(6, 4, 9);
    fixture::AddBmpResource(resources, "PIC", 6, 4, pixels);
    store.ScaleFactor = 2.0;
    const TRGBPicter& picture = store.Items(store.AddImage("PIC"));
    ASSERT_EQ(picture.Width, 3);
    ASSERT_EQ(picture.Height, 2);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(fixture::PixelAt(picture, j, i), pixels[(2 * i + 1) * 6 + 2 * j + 1]);
        }
    }
    EXPECT_EQ(picture.KeyBlue, static_cast<std::int32_t>(pixels[0] & 0xFF));
}

TEST(ResizePicter, EnlargingLeavesPixelsBeyondTheSourceBlack) {
    // Ratios below one map destination pixel 1 to source pixel 0 (1-based), which is outside.
    TRGBPicter* picture = CreatePicter(2, 1, 0xFFFFFF);
    ResizePicter(*picture, 4, 2);
    ASSERT_EQ(picture->Width, 4);
    ASSERT_EQ(picture->Height, 2);
    EXPECT_EQ(fixture::PixelsOf(*picture), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    ResizePicter(*picture, 0, 0);
    EXPECT_EQ(picture->Width, 0);
    EXPECT_NE(picture->Bits, nullptr);
    FreePicter(picture);
}

TEST_F(ListOfImagesTest, MissingResourceShowsTheMessageAndKeepsAnEmptyEntryThatReloads) {
    resources.add("EMPTY", {});
    for (const char* name : {"NOSUCH", "EMPTY"}) {
        SCOPED_TRACE(name);
        const std::int32_t count = store.Count();
        EXPECT_EQ(store.AddImage(name), count);
        expectOneLoadFailure();
        expectEmptyAndSafe(store.Items(count));
    }
    fixture::AddSolidBmpResource(resources, "NOSUCH", 4, 3, 0x123456, 0x654321);
    store.AddImage(&store.Items(0), "NOSUCH");
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(store.Items(0).Width, 4);
    EXPECT_EQ(fixture::PixelAt(store.Items(0), 1, 1), 0x123456u);
}

TEST_F(ListOfImagesTest, ReloadInPlaceKeepsTheIndexAndTakesTheNewPicture) {
    fixture::AddSolidBmpResource(resources, "ABC1", 5, 4, 0x111111, 0xFF00FF);
    fixture::AddSolidBmpResource(resources, "ABC2", 7, 6, 0x222222, 0x00FFFF);
    EXPECT_EQ(store.AddPlainImage(2, 2, 0), 0);
    EXPECT_EQ(store.AddImage("ABC1"), 1);
    TRGBPicter* fruit = &store.Items(1);
    store.AddImage(fruit, "ABC2");
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(&store.Items(1), fruit);
    EXPECT_EQ(fruit->Width, 7);
    EXPECT_EQ(fruit->Height, 6);
    EXPECT_EQ(fruit->KeyRed, 0);
    EXPECT_EQ(fruit->KeyBlue, 255);
    EXPECT_EQ(fruit->Name, "ABC2");
}

TEST_F(ListOfImagesTest, KeptReloadGivesTheFreshlyLoadedPictureAtEachScale) {
    fixture::AddBmpResource(resources, "ABC1", 9, 7, fixture::PatternPixels(9, 7, 3));
    fixture::AddSolidBmpResource(resources, "ABC2", 5, 4, 0x222222, 0x00FFFF);
    for (const double scale : {1.0, 0.5, 0.66, 1.5}) {
        store.Clear();
        store.ScaleFactor = scale;
        const std::int32_t fresh = store.AddImage("ABC1");
        const std::int32_t slot = store.AddImage("ABC2");
        // The first load decodes, the second copies what the first kept; both equal a fresh load.
        for (int round = 0; round < 2; ++round) {
            store.ReloadImageKept(slot, "ABC1");
            const TRGBPicter& kept = store.Items(slot);
            const TRGBPicter& expected = store.Items(fresh);
            EXPECT_EQ(fixture::PixelsOf(kept), fixture::PixelsOf(expected)) << scale << " round " << round;
            EXPECT_EQ(kept.Width, expected.Width);
            EXPECT_EQ(kept.Height, expected.Height);
            EXPECT_EQ(
                std::tie(kept.KeyRed, kept.KeyGreen, kept.KeyBlue, kept.KeyTolerance, kept.Name),
                std::tie(expected.KeyRed, expected.KeyGreen, expected.KeyBlue, expected.KeyTolerance, expected.Name));
            store.ReloadImageKept(slot, "ABC2");
            EXPECT_EQ(store.Items(slot).Name, "ABC2");
        }
    }
}

TEST_F(ListOfImagesTest, KeptPicturesBelongToOneScaleAndFailedLoadsAreNotKept) {
    fixture::AddSolidBmpResource(resources, "ABC1", 6, 4, 0x111111, 0xFF00FF);
    store.ScaleFactor = 0.5;
    const std::int32_t slot = store.AddImage("ABC1");
    store.ReloadImageKept(slot, "ABC1");
    // A changed resource shows that the kept copy is used at the same scale, and not at another.
    fixture::AddSolidBmpResource(resources, "ABC1", 6, 4, 0x333333, 0xFF00FF);
    store.ReloadImageKept(slot, "ABC1");
    EXPECT_EQ(fixture::PixelAt(store.Items(slot), 2, 2), 0x111111u);
    store.ScaleFactor = 1.0;
    store.ReloadImageKept(slot, "ABC1");
    EXPECT_EQ(store.Items(slot).Width, 6);
    EXPECT_EQ(fixture::PixelAt(store.Items(slot), 2, 2), 0x333333u);
    store.Clear();
    store.ScaleFactor = 0.5;
    EXPECT_EQ(store.AddImage("ABC1"), 0);
    store.ReloadImageKept(0, "ABC1");
    EXPECT_EQ(fixture::PixelAt(store.Items(0), 2, 2), 0x333333u) << "Clear drops the kept copies";

    for (int round = 0; round < 2; ++round) {
        store.ReloadImageKept(0, "NOSUCH");
        expectOneLoadFailure();
        expectEmptyAndSafe(store.Items(0));
    }
    EXPECT_THROW(store.ReloadImageKept(5, "ABC1"), std::out_of_range);
}

// The kept picture an index shows comes back to the store at the index's next reload; a
// picture loaded into that index in another way meanwhile, even of the same size, is not
// taken for it, and a second index showing the same kept picture gets its own pixels.
TEST_F(ListOfImagesTest, KeptPictureShownAtAnIndexComesBackOnlyAsItWasLoaded) {
    fixture::AddBmpResource(resources, "ABC1", 9, 7, fixture::PatternPixels(9, 7, 3));
    fixture::AddSolidBmpResource(resources, "ABC2", 5, 4, 0x222222, 0x00FFFF);
    fixture::AddSolidBmpResource(resources, "ABC3", 9, 7, 0x333333, 0x00FFFF);
    const std::int32_t fresh = store.AddImage("ABC1");
    const std::int32_t slot = store.AddImage("ABC2");
    const std::int32_t other = store.AddImage("ABC2");
    const auto abc1 = fixture::PixelsOf(store.Items(fresh));
    for (const char* name : {"ABC1", "ABC2", "ABC1"}) {
        store.ReloadImageKept(slot, name);
    }
    EXPECT_EQ(fixture::PixelsOf(store.Items(slot)), abc1);

    store.AddImage(&store.Items(slot), "ABC3");
    store.ReloadImageKept(slot, "ABC2");
    EXPECT_EQ(store.Items(slot).Name, "ABC2");
    store.ReloadImageKept(slot, "ABC1");
    EXPECT_EQ(fixture::PixelsOf(store.Items(slot)), abc1) << "a picture loaded in its place is not kept as ABC1";

    store.ReloadImageKept(other, "ABC1");
    store.ReloadImageKept(slot, "ABC2");
    EXPECT_EQ(fixture::PixelsOf(store.Items(other)), abc1);
    EXPECT_EQ(store.Items(slot).Width, 5);
    store.ReloadImageKept(slot, "ABC1");
    EXPECT_EQ(fixture::PixelsOf(store.Items(slot)), abc1);
    EXPECT_EQ(fixture::PixelsOf(store.Items(other)), abc1);
}

// Keeps three pictures in turn under a limit that holds two of them, then changes the
// resources: a kept copy still shows the old pixels, a fresh load the new ones. The one used
// longest ago (ABC2) must be the one dropped.
void expectTheOneUsedLongestAgoDropped(platform::MemoryResources& resources, TListOfImages& images,
                                       const std::string& trace) {
    const std::vector<std::string> names{"ABC1", "ABC2", "ABC3"};
    for (const std::string& name : names) {
        fixture::AddSolidBmpResource(resources, name, 4, 4, 0x111111, 0xFF00FF);
    }
    const std::int32_t slot = images.AddImage("ABC1");
    for (const char* name : {"ABC1", "ABC2", "ABC1", "ABC3"}) {
        images.ReloadImageKept(slot, name);
    }
    for (const std::string& name : names) {
        fixture::AddSolidBmpResource(resources, name, 4, 4, 0x222222, 0xFF00FF);
    }
    struct Case {
        const char* name;
        std::uint32_t pixel;
    };
    for (const Case c : {Case{"ABC1", 0x111111}, Case{"ABC3", 0x111111}, Case{"ABC2", 0x222222}}) {
        images.ReloadImageKept(slot, c.name);
        const TRGBPicter& picture = images.Items(slot);
        EXPECT_EQ(fixture::PixelAt(picture, picture.Width / 2, picture.Height / 2), c.pixel) << c.name << trace;
    }
}

TEST_F(ListOfImagesTest, KeptPicturesStayWithinTheirLimitDroppingTheOneUsedLongestAgo) {
    store.KeptBytesLimit = 2 * 4 * 4 * kBytesPerPixel;
    expectTheOneUsedLongestAgoDropped(resources, store, "");
}

// The limit holds as many pictures beyond two device pixels per design pixel as at two: here two
// of the three, the one used longest ago dropped.
TEST_F(ListOfImagesTest, KeptPicturesLimitGrowsWithTheDeviceAreaBeyondTwoDevicePixels) {
    for (const double scale : {0.5, 0.25, 0.2}) {
        TListOfImages kept;
        kept.ScaleFactor = scale;
        // Two pictures at two device pixels per design pixel.
        kept.KeptBytesLimit = 2 * 8 * 8 * kBytesPerPixel;
        expectTheOneUsedLongestAgoDropped(resources, kept, " at scale " + std::to_string(scale));
    }
}

TEST_F(ListOfImagesTest, DamagedBitmapsFailToLoadWithoutReadingPastTheData) {
    const auto good = fixture::MakeBmpFile(4, 3, fixture::PatternPixels(4, 3));
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        auto file = good;
        for (int i = 0; i < 4; ++i) {
            file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return file;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"one byte short of the last row", {good.begin(), good.end() - 1}},
        {"a row short", {good.begin(), good.end() - 12}},
        {"headers cut", {good.begin(), good.begin() + 30}},
        {"pixels missing", {good.begin(), good.begin() + 54}},
        {"width 0", patched(18, 0)},
        {"width negative", patched(18, static_cast<std::uint32_t>(-4))},
        {"width huge", patched(18, INT_MAX)},
        {"height 0", patched(22, 0)},
        {"height negative (top-down)", patched(22, static_cast<std::uint32_t>(-3))},
        {"height huge", patched(22, INT_MAX)},
        {"height beyond the data", patched(22, 4)},
        {"data offset past the end", patched(10, 0xFFFFFFF0u)},
        {"data offset leaves too little", patched(10, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resources.add("BAD", fixture::Compress(c.file));
        const std::int32_t index = store.AddImage("BAD");
        expectOneLoadFailure();
        expectEmptyAndSafe(store.Items(index));
    }
}

TEST_F(ListOfImagesTest, LastRowMayLackItsPadBytes) {
    const auto pixels = fixture::PatternPixels(5, 2, 3);
    auto file = fixture::MakeBmpFile(5, 2, pixels); // rows of 15 bytes padded to 16
    file.pop_back();
    resources.add("PIC", fixture::Compress(file));
    EXPECT_EQ(fixture::PixelsOf(store.Items(store.AddImage("PIC"))), pixels);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ListOfImagesTest, ResourceThatIsNotZlibThrowsAndLeavesAnEmptyEntry) {
    resources.add("RAW", fixture::MakeBmpFile(2, 2, fixture::PatternPixels(2, 2)));
    fixture::AddSolidBmpResource(resources, "ABC1", 3, 3, 0x010101, 0);
    store.AddImage("ABC1");
    EXPECT_THROW(store.AddImage("RAW"), TDecompressionError);
    ASSERT_EQ(store.Count(), 2);
    expectEmptyAndSafe(store.Items(1));
    // A reload of a good entry with a damaged resource empties it rather than leaving
    // a released buffer behind.
    EXPECT_THROW(store.AddImage(&store.Items(0), "RAW"), TDecompressionError);
    expectEmptyAndSafe(store.Items(0));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ListOfImagesTest, AddPlainImageIgnoresTheScaleFactor) {
    store.ScaleFactor = 1.5;
    const std::int32_t index = store.AddPlainImage(848, 713, 0xFFFFFF);
    EXPECT_EQ(index, 0);
    const TRGBPicter& picture = store.Items(index);
    EXPECT_EQ(picture.Width, 848);
    EXPECT_EQ(picture.Height, 713);
    EXPECT_EQ(fixture::PixelsOf(picture), std::vector<std::uint32_t>(848 * 713, 0xFFFFFF));
    EXPECT_EQ(store.AddPlainImage(-1, 5, 0), -1);
    EXPECT_EQ(store.Count(), 1);
}

TEST(IsOpaqueAt, OutsideAndOnTheKeyIsTransparent) {
    // A 3 × 2 picture keyed on 0x102030; the pixel test counts from 1.
    TRGBPicter* picture = CreatePicter(3, 2, 0x102030);
    picture->KeyRed = 0x10;
    picture->KeyGreen = 0x20;
    picture->KeyBlue = 0x30;
    auto set = [&](int x, int y, std::uint32_t colour) {
        std::uint8_t* p = picture->Bits + (y * 3 + x) * 3;
        p[0] = colour & 0xFF;
        p[1] = (colour >> 8) & 0xFF;
        p[2] = (colour >> 16) & 0xFF;
    };
    set(1, 0, 0x112030); // red + 1
    set(2, 0, 0x101F30); // green - 1
    set(0, 1, 0x102031); // blue + 1
    set(1, 1, 0x132030); // red + 3
    const struct {
        std::int32_t x, y, tolerance;
        bool opaque;
    } cases[] = {
        {0, 1, 0, false}, {4, 1, 0, false}, {1, 0, 0, false}, {1, 3, 0, false}, {INT_MIN, 1, 0, false},
        {1, 1, 0, false}, {2, 1, 0, true},  {3, 1, 0, true},  {1, 2, 0, true},  {3, 2, 0, false},
        {2, 1, 2, false}, {1, 2, 2, false}, {2, 2, 2, true},  {2, 2, 3, false}, {2, 2, INT_MAX, false},
    };
    for (const auto& c : cases) {
        picture->KeyTolerance = c.tolerance;
        EXPECT_EQ(TListOfImages::IsOpaqueAt(*picture, c.x, c.y), c.opaque)
            << c.x << "," << c.y << " tolerance " << c.tolerance;
    }
    FreePicter(picture);
}

} // namespace
