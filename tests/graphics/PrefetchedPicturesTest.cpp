// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PrefetchedPictures.h"

#include "graphics/ListOfImages.h"
#include "graphics/PictureSource.h"
#include "graphics/Zlib.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::CapturedMessages;
using platform::MemoryResources;
using platform::ResourceScale;
using platform::ScopedResourceProvider;

constexpr std::uint32_t kKey = 0xFF00FF;

// A picture with a transparent ring around a two-colour body, so that resampling both blends
// colours and decides one-bit edges.
std::vector<std::uint32_t> ringedPixels(std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const bool ring = x < width / 8 || y < height / 8 || x >= width - width / 8 || y >= height - height / 8;
            pixels.push_back(ring ? kKey : ((x + y) % 3 == 0 ? 0x203040 : 0xC0A080));
        }
    }
    return pixels;
}

class PrefetchedPicturesTest : public ::testing::Test {
protected:
    MemoryResources resources;
    ScopedResourceProvider provider{&resources};
    CapturedMessages messages;

    PrefetchedPicturesTest() {
        fixture::AddBmpResource(resources, "single", 37, 23, ringedPixels(37, 23));
        fixture::AddBmpResource(resources, "twinned", 40, 30, ringedPixels(40, 30));
        resources.add("twinned", fixture::MakeBmpResource(80, 60, ringedPixels(80, 60)), ResourceScale::Double);
        resources.add("broken", {1, 2, 3, 4, 5, 6, 7, 8});
    }
};

void expectSamePicture(const TRGBPicter& actual, const TRGBPicter& expected, const std::string& what) {
    ASSERT_EQ(actual.Width, expected.Width) << what;
    ASSERT_EQ(actual.Height, expected.Height) << what;
    EXPECT_EQ(std::memcmp(actual.Bits, expected.Bits,
                          static_cast<std::size_t>(expected.Width) * expected.Height * kBytesPerPixel),
              0)
        << what;
    EXPECT_EQ(actual.KeyRed, expected.KeyRed) << what;
    EXPECT_EQ(actual.KeyGreen, expected.KeyGreen) << what;
    EXPECT_EQ(actual.KeyBlue, expected.KeyBlue) << what;
    EXPECT_EQ(actual.KeyTolerance, expected.KeyTolerance) << what;
    EXPECT_EQ(actual.Name, expected.Name) << what;
}

// Shrunk, kept, enlarged from the design size or from the twin, keyed or opaque: the picture
// loaded ahead is the one loading it in place gives.
TEST_F(PrefetchedPicturesTest, GiveThePictureLoadingInPlaceGives) {
    for (const double scale : {1.0, 1.3, 0.5, 0.66, 0.33}) {
        for (const char* name : {"single", "twinned"}) {
            for (const TPictureKind kind : {TPictureKind::Keyed, TPictureKind::Opaque}) {
                const std::string what = std::string(name) + " at " + std::to_string(scale) +
                                         (kind == TPictureKind::Keyed ? " keyed" : " opaque");
                TOwnedPicter inPlace(CreatePicter(0, 0, 0));
                LoadPicterFromResource(*inPlace, name, scale, kind);
                TPicturesAhead loading({{name, kind}}, scale);
                TOwnedPicter ahead(CreatePicter(3, 3, 0x123456));
                ASSERT_TRUE(loading.Take(*ahead, name, scale, kind)) << what;
                expectSamePicture(*ahead, *inPlace, what);
            }
        }
    }
    EXPECT_TRUE(messages.messages.empty());
}

// One working memory for many pictures in a row, as each loader keeps: a larger picture's
// leftovers before, or a damaged one, change neither the next picture nor the failure.
TEST_F(PrefetchedPicturesTest, PicturesDecodedWithOneScratchAreThoseDecodedEachOnItsOwn) {
    resources.add("large", fixture::MakeBmpResource(301, 203, ringedPixels(301, 203)));
    resources.add("large", fixture::MakeBmpResource(602, 406, ringedPixels(602, 406)), ResourceScale::Double);
    TPictureScratch scratch;
    for (const double scale : {0.66, 0.33, 1.0}) {
        for (const char* name : {"large", "single", "twinned", "missing", "broken", "large", "twinned"}) {
            const std::string what = std::string(name) + " at " + std::to_string(scale);
            TOwnedPicter own(CreatePicter(0, 0, 0));
            TOwnedPicter shared(CreatePicter(0, 0, 0));
            bool ownResult = false;
            bool sharedResult = false;
            std::string ownError;
            std::string sharedError;
            try {
                ownResult = DecodePicterFromResource(*own, name, scale, TPictureKind::Keyed);
            } catch (const TDecompressionError& error) {
                ownError = error.what();
            }
            try {
                sharedResult = DecodePicterFromResource(*shared, name, scale, TPictureKind::Keyed, scratch);
            } catch (const TDecompressionError& error) {
                sharedError = error.what();
            }
            EXPECT_EQ(sharedResult, ownResult) << what;
            EXPECT_EQ(sharedError, ownError) << what;
            expectSamePicture(*shared, *own, what);
        }
    }
    EXPECT_TRUE(messages.messages.empty());
}

// Each request is taken once, only for its own name, kind and scale; a failed load is left to the
// caller, quietly, so the store's own load reports it (or throws) in the build's order.
TEST_F(PrefetchedPicturesTest, EachRequestIsTakenOnceAndFailuresAreLeftToTheCaller) {
    TPicturesAhead loading({{"single", TPictureKind::Keyed},
                            {"missing", TPictureKind::Keyed},
                            {"single", TPictureKind::Keyed},
                            {"broken", TPictureKind::Keyed}},
                           1.0);
    TOwnedPicter picture(CreatePicter(0, 0, 0));
    EXPECT_FALSE(loading.Take(*picture, "single", 0.5, TPictureKind::Keyed)) << "another scale";
    EXPECT_FALSE(loading.Take(*picture, "single", 1.0, TPictureKind::Opaque)) << "another kind";
    EXPECT_TRUE(loading.Take(*picture, "single", 1.0, TPictureKind::Keyed));
    EXPECT_TRUE(loading.Take(*picture, "single", 1.0, TPictureKind::Keyed)) << "asked for twice";
    EXPECT_FALSE(loading.Take(*picture, "single", 1.0, TPictureKind::Keyed)) << "taken up";
    EXPECT_EQ(picture->Width, 37);
    EXPECT_TRUE(messages.messages.empty()) << "loaded ahead without a word";

    TListOfImages store;
    store.Loader = &loading;
    store.AddImage("missing");
    ASSERT_EQ(messages.messages.size(), 1U);
    EXPECT_EQ(messages.messages[0].text, "Error loading image");
    EXPECT_THROW(store.AddImage("broken"), TDecompressionError);
}

// A build taking one picture after another, the large and the damaged among them, gets the
// pictures loading in place gives, whether a loader began them or (as on one core, where none
// starts) the build loads them itself in the memory it keeps from one to the next.
TEST_F(PrefetchedPicturesTest, PicturesTheBuildLoadsItselfAreThoseLoadingInPlaceGives) {
    resources.add("large", fixture::MakeBmpResource(301, 203, ringedPixels(301, 203)));
    const std::vector<const char*> names = {"large", "single", "broken", "twinned", "single", "large"};
    std::vector<TPictureRequest> requests;
    for (const char* name : names) {
        requests.push_back({name, TPictureKind::Keyed});
    }
    TPicturesAhead loading(requests, 1.0);
    for (const char* name : names) {
        TOwnedPicter expected(CreatePicter(0, 0, 0));
        bool decodes = false;
        try {
            decodes = DecodePicterFromResource(*expected, name, 1.0, TPictureKind::Keyed);
        } catch (const TDecompressionError&) {
            // A damaged stream: taken, it is a failed load.
        }
        TOwnedPicter taken(CreatePicter(0, 0, 0));
        ASSERT_EQ(loading.Take(*taken, name, 1.0, TPictureKind::Keyed), decodes) << name;
        if (decodes) {
            expectSamePicture(*taken, *expected, name);
        }
    }
    // Not asked for ahead: loaded here, in the same kept memory.
    TOwnedPicter expected(CreatePicter(0, 0, 0));
    LoadPicterFromResource(*expected, "twinned", 0.5, TPictureKind::Opaque);
    TOwnedPicter loaded(CreatePicter(0, 0, 0));
    loading.Load(*loaded, "twinned", 0.5, TPictureKind::Opaque);
    expectSamePicture(*loaded, *expected, "twinned loaded in place");
    EXPECT_TRUE(messages.messages.empty());
}

// A store that only notes what it is asked for loads nothing and hands out empty pictures in the
// indices a real load would give.
TEST_F(PrefetchedPicturesTest, ANotingStoreListsItsLoadsInOrder) {
    TNotingLoader noting;
    TListOfImages store;
    store.Loader = &noting;
    const std::vector<TPictureRequest>& noted = noting.Requests;
    EXPECT_EQ(store.AddImage("twinned", TPictureKind::Opaque), 0);
    EXPECT_EQ(store.AddPlainImage(400, 300, 0xFFFFFF), 1);
    EXPECT_EQ(store.AddImage("missing"), 2);
    EXPECT_EQ(store.AddImage(""), kNoImage);
    ASSERT_EQ(noted.size(), 2U);
    EXPECT_EQ(noted[0].Name, "twinned");
    EXPECT_EQ(noted[0].Kind, TPictureKind::Opaque);
    EXPECT_EQ(noted[1].Name, "missing");
    EXPECT_EQ(store.Items(0).Width, 0);
    EXPECT_EQ(store.Items(1).Width, 0);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
