// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture is compiled in a second time at twice its size, drawn from the same art, and is
// found by its own name at ResourceScale::Double.
#include "graphics/Zlib.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::ResourceScale;

std::vector<std::uint8_t> bytesOf(std::optional<std::span<const std::uint8_t>> resource) {
    return resource ? std::vector<std::uint8_t>(resource->begin(), resource->end()) : std::vector<std::uint8_t>{};
}

// ---------------------------------------------------------------- the lookup

// A provider that knows nothing of scales, as every provider did before the twice-size set.
class SingleScaleResources : public platform::ResourceProvider {
public:
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override {
        if (platform::resourceKey(name) != "ABC1") {
            return std::nullopt;
        }
        return std::span<const std::uint8_t>(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_{1, 2, 3};
};

TEST(ResourceScaleLookup, EachScaleFindsItsOwnBytesByTheSameName) {
    platform::MemoryResources resources;
    resources.add("ABC1", {1});
    resources.add("abc1", {2, 2}, ResourceScale::Double);
    resources.add("SNDLEMON", {3});
    platform::ScopedResourceProvider scope(&resources);

    struct Case {
        const char* name;
        ResourceScale scale;
        std::vector<std::uint8_t> expected; // empty: nothing found
    };
    const Case cases[] = {
        {"abc1", ResourceScale::Single, {1}},     {"Abc1", ResourceScale::Double, {2, 2}},
        {"SNDLEMON", ResourceScale::Single, {3}}, {"SNDLEMON", ResourceScale::Double, {}}, // only pictures have twins
        {"ABC2", ResourceScale::Double, {}},      {"", ResourceScale::Double, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.scale == ResourceScale::Double ? " at 2x" : " at 1x"));
        EXPECT_EQ(bytesOf(platform::findResource(c.name, c.scale)), c.expected);
    }
    // The one-argument lookup is the design-size one.
    EXPECT_EQ(bytesOf(platform::findResource("abc1")), std::vector<std::uint8_t>{1});
}

TEST(ResourceScaleLookup, ProvidersWithoutTwinsAndNoProviderFindNothingAtDouble) {
    {
        SingleScaleResources single;
        platform::ScopedResourceProvider scope(&single);
        EXPECT_EQ(bytesOf(platform::findResource("abc1", ResourceScale::Single)), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_FALSE(platform::findResource("abc1", ResourceScale::Double));
    }
    platform::ScopedResourceProvider none(nullptr);
    EXPECT_FALSE(platform::findResource("abc1", ResourceScale::Single));
    EXPECT_FALSE(platform::findResource("abc1", ResourceScale::Double));
}

// ---------------------------------------------------------------- the compiled-in sets

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A stored picture as the game's loader sees it: its header form and its pixels, top row first.
struct StoredPicture {
    std::uint32_t dataOffset = 0;
    std::uint32_t bitsPerPixel = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bgr;

    const std::uint8_t* pixel(std::int32_t x, std::int32_t y) const {
        return &bgr[(static_cast<std::size_t>(y) * width + x) * 3];
    }
    bool isKey(std::int32_t x, std::int32_t y) const { return std::equal(bgr.begin(), bgr.begin() + 3, pixel(x, y)); }
};

// The picture behind a resource, or nothing when the resource is no zlib-packed bitmap
// (a sound, the cursor, a table) or its rows are cut short.
std::optional<StoredPicture> storedPicture(std::optional<std::span<const std::uint8_t>> resource) {
    if (!resource) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> file;
    try {
        file = DecompressStream(*resource);
    } catch (const TDecompressionError&) {
        return std::nullopt;
    }
    constexpr std::size_t kHeaders = 54;
    if (file.size() < kHeaders || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    StoredPicture picture;
    picture.dataOffset = le32(file, 10);
    picture.width = static_cast<std::int32_t>(le32(file, 18));
    picture.height = static_cast<std::int32_t>(le32(file, 22));
    picture.bitsPerPixel = file[28] | file[29] << 8;
    if (picture.width <= 0 || picture.height <= 0 || picture.bitsPerPixel != 24) {
        return picture;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    if (file.size() < picture.dataOffset + stride * static_cast<std::size_t>(picture.height)) {
        return std::nullopt;
    }
    for (std::int32_t row = picture.height - 1; row >= 0; --row) {
        const auto start = file.begin() + picture.dataOffset + static_cast<std::ptrdiff_t>(stride * row);
        picture.bgr.insert(picture.bgr.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return picture;
}

std::vector<std::string> indexNames(ResourceScale scale) {
    const auto index = platform::findResource("RESOURCEINDEX", scale);
    std::vector<std::string> names;
    if (!index) {
        ADD_FAILURE() << "no resource index at " << (scale == ResourceScale::Double ? "2x" : "1x");
        return names;
    }
    std::istringstream lines(std::string(index->begin(), index->end()));
    for (std::string name; std::getline(lines, name);) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    return names;
}

class DoubleSizePictures : public ::testing::Test {
protected:
    // The design-size pictures by name: every resource of the set that is a packed bitmap.
    std::vector<std::string> pictureNames() const {
        std::vector<std::string> names;
        for (const std::string& name : indexNames(ResourceScale::Single)) {
            if (storedPicture(platform::findResource(name))) {
                names.push_back(name);
            }
        }
        return names;
    }

    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope{&compiled};
};

TEST_F(DoubleSizePictures, BothSetsHoldTheSamePictures) {
    const std::vector<std::string> pictures = pictureNames();
    const std::set<std::string> single(pictures.begin(), pictures.end());
    // The catalogue test names every picture; here it is enough that the walk sees them.
    EXPECT_EQ(single.count("ABC11"), 1u);
    EXPECT_EQ(single.count("ZZSM"), 0u) << "a table taken for a picture";
    const std::vector<std::string> doubles = indexNames(ResourceScale::Double);
    const std::set<std::string> twins(doubles.begin(), doubles.end());
    EXPECT_EQ(twins, single);
}

TEST_F(DoubleSizePictures, EveryTwinHasTwiceTheSizeInTheSameForm) {
    for (const std::string& name : pictureNames()) {
        SCOPED_TRACE(name);
        const auto design = storedPicture(platform::findResource(name));
        const auto twin = storedPicture(platform::findResource(name, ResourceScale::Double));
        if (!twin) {
            ADD_FAILURE() << "no twice-size picture (resources/2x/" << name << ".zbmp)";
            continue;
        }
        EXPECT_EQ(twin->width, 2 * design->width);
        EXPECT_EQ(twin->height, 2 * design->height);
        EXPECT_EQ(twin->bitsPerPixel, 24u);
        EXPECT_EQ(twin->dataOffset, design->dataOffset) << "the twin should keep its picture's header form";
    }
}

// How far from the key a colour still counts as a blend of the key into the art.
constexpr int kFringeDistance = 64;
// A design-size pixel whose neighbours this far around are all alike lies away from every edge.
constexpr std::int32_t kEdgeReach = 2;
// Along tangent curves and hairline gaps twice the resolution may open or close a pixel or two.
constexpr double kMostInteriorPixels = 0.99;

int distanceFromKey(const StoredPicture& picture, std::int32_t x, std::int32_t y) {
    int distance = 0;
    for (int channel = 0; channel < 3; ++channel) {
        distance = std::max(distance, std::abs(picture.pixel(x, y)[channel] - picture.bgr[channel]));
    }
    return distance;
}

// Non-key pixels within kFringeDistance of the key colour.
int nearKeyPixels(const StoredPicture& picture) {
    int count = 0;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const int distance = distanceFromKey(picture, x, y);
            count += distance > 0 && distance <= kFringeDistance ? 1 : 0;
        }
    }
    return count;
}

TEST_F(DoubleSizePictures, TwinsAreDrawnFromTheArtWithTheSameOneBitEdge) {
    for (const std::string& name : pictureNames()) {
        SCOPED_TRACE(name);
        const auto design = storedPicture(platform::findResource(name));
        const auto twin = storedPicture(platform::findResource(name, ResourceScale::Double));
        if (!twin || twin->width != 2 * design->width || twin->height != 2 * design->height) {
            continue; // reported by the size test
        }

        // The game keys out the top-left colour: both sizes must key out the same one.
        EXPECT_TRUE(std::equal(design->bgr.begin(), design->bgr.begin() + 3, twin->bgr.begin()))
            << "the twin's transparent colour differs";

        // Anti-aliasing blended into the key would leave a halo of near-key colours; a picture whose
        // design size has none must not gain them at twice the size.
        if (nearKeyPixels(*design) == 0) {
            EXPECT_EQ(nearKeyPixels(*twin), 0) << "the twin has a fringe of near-key colours";
        }

        // Away from the edges the twin is transparent exactly where its picture is, and a solid area
        // has no key-coloured hole in it.
        int interior = 0;
        int agreeing = 0;
        for (std::int32_t y = kEdgeReach; y + kEdgeReach < design->height; ++y) {
            for (std::int32_t x = kEdgeReach; x + kEdgeReach < design->width; ++x) {
                const bool clear = design->isKey(x, y);
                bool uniform = true;
                for (std::int32_t dy = -kEdgeReach; dy <= kEdgeReach && uniform; ++dy) {
                    for (std::int32_t dx = -kEdgeReach; dx <= kEdgeReach && uniform; ++dx) {
                        uniform = design->isKey(x + dx, y + dy) == clear;
                    }
                }
                if (!uniform) {
                    continue;
                }
                ++interior;
                bool blockAgrees = true;
                for (std::int32_t sub = 0; sub < 4; ++sub) {
                    blockAgrees = blockAgrees && twin->isKey(2 * x + sub % 2, 2 * y + sub / 2) == clear;
                }
                agreeing += blockAgrees ? 1 : 0;
            }
        }
        EXPECT_GE(agreeing, kMostInteriorPixels * interior)
            << agreeing << " of " << interior << " interior pixels keep their transparency at twice the size";

        // Rendered at its own resolution, not its picture with every pixel doubled.
        bool doubled = true;
        for (std::int32_t y = 0; y < twin->height && doubled; ++y) {
            for (std::int32_t x = 0; x < twin->width && doubled; ++x) {
                doubled = std::equal(twin->pixel(x, y), twin->pixel(x, y) + 3, design->pixel(x / 2, y / 2));
            }
        }
        EXPECT_FALSE(doubled) << "the twin is its design-size picture with every pixel doubled";
    }
}

TEST_F(DoubleSizePictures, DesignSizeLookupsAreUnchanged) {
    // The one-argument lookup and Single give the very same compiled-in bytes; Double others.
    for (const char* name : {"abc11", "SmlButton47", "MOVING1"}) {
        SCOPED_TRACE(name);
        const auto single = platform::findResource(name);
        const auto atSingle = platform::findResource(name, ResourceScale::Single);
        const auto atDouble = platform::findResource(name, ResourceScale::Double);
        ASSERT_TRUE(single && atSingle && atDouble);
        EXPECT_EQ(single->data(), atSingle->data());
        EXPECT_NE(single->data(), atDouble->data());
    }
    EXPECT_FALSE(platform::findResource("SNDLEMON", ResourceScale::Double));
    EXPECT_TRUE(platform::findResource("SNDLEMON", ResourceScale::Single));
}

} // namespace
