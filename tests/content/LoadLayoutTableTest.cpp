// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/LayoutTable.h"
#include "graphics/Zlib.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "tests/content/LayoutTestSupport.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint32_t kKey = 0xFF00FF;
constexpr std::uint32_t kInk = 0x202020;
constexpr const char* kTableName = "TESTTABLE";

// The packed form of a plain table, as tools/layout/ writes it.
std::vector<std::uint8_t> scramble(std::string_view text) {
    std::vector<std::uint8_t> out;
    bool afterReturn = false;
    for (char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        out.push_back(afterReturn ? byte : static_cast<std::uint8_t>(byte + kScrambleOffset));
        afterReturn = !afterReturn && byte == kCarriageReturn;
    }
    return out;
}

// A fresh game state: an image store holding seven plain stage pictures (indices 0 to 6,
// as start-up leaves them), three small picture resources P1..P3 and empty layer lists.
struct LoaderFixture : layouttest::LayoutLists {
    platform::MemoryResources resources;
    platform::ScopedResourceProvider scope{&resources};
    platform::CapturedMessages messages;
    std::int32_t fixedPictures = 0;

    static constexpr std::int32_t kStagePictures = 7;

    LoaderFixture() {
        fixture::AddSolidBmpResource(resources, "P1", 2, 1, kInk, kKey);
        fixture::AddSolidBmpResource(resources, "P2", 3, 2, kInk, kKey);
        fixture::AddSolidBmpResource(resources, "P3", 4, 3, kInk, kKey);
        for (std::int32_t i = 0; i < kStagePictures; ++i) {
            images.AddPlainImage(10 + i, 20 + i, 0xFFFFFF);
        }
        fixedPictures = images.Count();
    }

    bool load(std::string_view text, std::int32_t kind) {
        resources.add(kTableName, fixture::Compress(scramble(text)));
        return LoadLayoutTable(kTableName, kind, targets);
    }
    TListOfLayers& listOf(std::int32_t kind) { return kind == ltStage ? stage : kind == ltButtons ? buttons : palette; }
    std::int32_t picturesAdded() const { return images.Count() - fixedPictures; }
};

std::vector<const TLayer*> frontToBack(const TListOfLayers& list) {
    std::vector<const TLayer*> layers;
    for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        layers.push_back(layer);
    }
    return layers;
}

struct RecordCase {
    const char* what;
    std::int32_t kind;
    std::string text;
    std::size_t layers;
    std::int32_t picturesAdded;
    std::size_t messages;
};

const RecordCase kRecordCases[] = {
    {"one palette record", ltPalette, "1,2,P1,41\r\n", 1, 1, 0},
    {"an empty line adds nothing", ltPalette, "\r\n1,2,P1,41\r\n\r\n", 1, 1, 0},
    {"a comment line adds nothing", ltPalette, "// parts\r\n1,2,P1,41\r\n", 1, 1, 0},
    {"a comment after the fields", ltPalette, "1,2,P1,41,// nose\r\n", 1, 1, 0},
    {"the last record without its CR is lost", ltPalette, "1,2,P1,41\r\n3,4,P2,42", 1, 1, 0},
    {"a CR in the last byte ends the table", ltPalette, "1,2,P1,41\r", 1, 1, 0},
    {"an LF alone does not end a record", ltPalette, "1,2,P1,41\n3,4,P2,42", 0, 0, 0},
    {"a blank before the name names no picture", ltPalette, "100,200, P1,43\r\n", 1, 1, 1},
    {"the same picture twice loads it twice", ltPalette, "1,2,P1,41\r\n3,4,P1,41\r\n", 2, 2, 0},
    {"more than ten fields", ltPalette, "1,2,P1,41,a,b,c,d,e,f,g,h,i,j\r\n", 1, 1, 0},
    {"a button with three pictures", ltButtons, "5,6,P1,P2,P3,3\r\n", 1, 3, 0},
    {"an empty pressed name loads two pictures", ltButtons, "5,6,P1,P2,,3\r\n", 1, 2, 0},
    {"stage records load no picture", ltStage, "0,0,0\r\n7,243,1\r\n262,128,2\r\n", 3, 0, 0},
};

TEST(LoadLayoutTable, TurnsEachCompleteRecordIntoOneLayer) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.what);
        LoaderFixture f;
        EXPECT_TRUE(f.load(c.text, c.kind));
        EXPECT_EQ(frontToBack(f.listOf(c.kind)).size(), c.layers);
        EXPECT_EQ(f.picturesAdded(), c.picturesAdded);
        EXPECT_EQ(f.messages.messages.size(), c.messages);
    }
}

TEST(LoadLayoutTable, MissingOrEmptyTableAddsNothingAndReportsFalse) {
    LoaderFixture f;
    EXPECT_FALSE(LoadLayoutTable("NOSUCHTABLE", ltPalette, f.targets));
    f.resources.add("EMPTYTABLE", {});
    EXPECT_FALSE(LoadLayoutTable("EMPTYTABLE", ltPalette, f.targets));
    EXPECT_EQ(f.palette.Front, nullptr);
    EXPECT_EQ(f.picturesAdded(), 0);
    EXPECT_EQ(f.firstPaletteImage, -1);
    EXPECT_TRUE(f.messages.messages.empty());
}

TEST(LoadLayoutTable, FindsTheTableWithoutRegardToCase) {
    LoaderFixture f;
    f.resources.add("ZZQ", fixture::Compress(scramble("1,2,P1,41\r\n")));
    EXPECT_TRUE(LoadLayoutTable("zzq", ltPalette, f.targets));
    EXPECT_NE(f.palette.Front, nullptr);
}

TEST(LoadLayoutTable, PaletteRecordsMakeColourKeyedSourcesOnConsecutiveImages) {
    LoaderFixture f;
    ASSERT_TRUE(f.load("// parts\r\n10,20,P2,43\r\n30,40,P1,50\r\n", ltPalette));
    const auto layers = frontToBack(f.palette);
    ASSERT_EQ(layers.size(), 2u);
    const TLayer& first = *layers[1]; // the first record ends at the back
    const TLayer& second = *layers[0];
    EXPECT_EQ(f.firstPaletteImage, f.fixedPictures);
    EXPECT_EQ(first.ImageIndex, f.fixedPictures);
    EXPECT_EQ(second.ImageIndex, f.fixedPictures + 1);
    EXPECT_EQ(first.Left, 10);
    EXPECT_EQ(first.Top, 20);
    EXPECT_EQ(first.Width, 3);
    EXPECT_EQ(first.Height, 2);
    EXPECT_EQ(first.Kind, 43);
    EXPECT_EQ(second.Kind, 50);
    for (const TLayer* layer : layers) {
        EXPECT_EQ(layer->DrawMode, dmColorKey);
        EXPECT_EQ(layer->Flags, lfPaletteSource);
    }
}

TEST(LoadLayoutTable, FirstPaletteImageIsSetOnceAndStaysWithoutRecords) {
    LoaderFixture f;
    ASSERT_TRUE(f.load("// nothing here\r\n\r\n", ltPalette));
    EXPECT_EQ(f.firstPaletteImage, -1);
    ASSERT_TRUE(f.load("1,2,P1,41\r\n", ltPalette));
    const std::int32_t first = f.firstPaletteImage;
    ASSERT_TRUE(f.load("3,4,P2,42\r\n", ltPalette));
    EXPECT_EQ(f.firstPaletteImage, first);
}

TEST(LoadLayoutTable, ButtonRecordsMakeButtonsAndRememberUndoAndRedo) {
    LoaderFixture f;
    ASSERT_TRUE(f.load("5,6,P1,P2,,3\r\n"
                       "40,680,P1,P2,P3,17\r\n"
                       "80,680,P1,P2,P3,18\r\n"
                       "120,680,P1,P2,P3,17\r\n",
                       ltButtons));
    const auto layers = frontToBack(f.buttons);
    ASSERT_EQ(layers.size(), 4u);
    const TLayer& fruit = *layers[3];
    EXPECT_EQ(fruit.Kind, 3);
    EXPECT_EQ(fruit.Left, 5);
    EXPECT_EQ(fruit.Top, 6);
    EXPECT_EQ(fruit.PressedImage, fruit.HoverImage);
    EXPECT_EQ(fruit.NormalImage, f.fixedPictures);
    EXPECT_EQ(fruit.HoverImage, f.fixedPictures + 1);
    EXPECT_EQ(fruit.Flags & lfDisabled, 0);
    // The later of two Undo records wins.
    EXPECT_EQ(f.undo, layers[0]);
    EXPECT_EQ(f.redo, layers[1]);
    EXPECT_EQ(f.undo->Left, 120);
    EXPECT_EQ(f.redo->Kind, 18);
}

TEST(LoadLayoutTable, StageDrawsTheBackdropInCopyModeAndLaterRecordsOnTop) {
    LoaderFixture f;
    ASSERT_TRUE(f.load("0,0,0\r\n7,243,1\r\n262,128,2\r\n", ltStage));
    const auto layers = frontToBack(f.stage);
    ASSERT_EQ(layers.size(), 3u);
    // Front first: the fruit (last record) is drawn over the decoration over the backdrop.
    EXPECT_EQ(layers[0]->ImageIndex, 2);
    EXPECT_EQ(layers[1]->ImageIndex, 1);
    EXPECT_EQ(layers[2]->ImageIndex, 0);
    EXPECT_EQ(layers[2]->DrawMode, dmCopy);
    EXPECT_EQ(layers[1]->DrawMode, dmColorKey);
    EXPECT_EQ(layers[0]->DrawMode, dmColorKey);
    EXPECT_EQ(layers[0]->Left, 262);
    EXPECT_EQ(layers[0]->Top, 128);
    EXPECT_EQ(layers[0]->Width, f.images.Items(2).Width);
    EXPECT_EQ(layers[0]->Height, f.images.Items(2).Height);
    for (const TLayer* layer : layers) {
        EXPECT_EQ(layer->Flags, lfStage);
    }
}

TEST(LoadLayoutTable, CopyModeFollowsTheBackdropImageNotImageZero) {
    LoaderFixture f;
    f.targets.BackdropImage = 4;
    ASSERT_TRUE(f.load("0,0,0\r\n0,0,4\r\n", ltStage));
    const auto layers = frontToBack(f.stage);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->DrawMode, dmCopy);
    EXPECT_EQ(layers[1]->DrawMode, dmColorKey);
}

TEST(ApplyLayoutTable, SkipsTheByteAfterEachCarriageReturnUnread) {
    LoaderFixture f;
    // After the first CR stands a scrambled '9' instead of a line feed: were it read, the
    // second record would start "91,".
    std::vector<std::uint8_t> bytes = scramble("1,2,P1,41\r");
    bytes.push_back(static_cast<std::uint8_t>('9' + kScrambleOffset));
    const std::vector<std::uint8_t> rest = scramble("1,4,P2,42\r\n");
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    ApplyLayoutTable(bytes, ltPalette, f.targets);
    const auto layers = frontToBack(f.palette);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->Left, 1);
    EXPECT_EQ(layers[0]->Top, 4);
}

struct ErrorCase {
    const char* what;
    std::int32_t kind;
    std::string text;
};

const ErrorCase kErrorCases[] = {
    {"a letter in a number", ltPalette, "x,2,P1,41\r\n"},
    {"a blank before a number", ltPalette, "1, 2,P1,41\r\n"},
    {"a blank after a number", ltPalette, "1,2 ,P1,41\r\n"},
    {"an empty number field", ltPalette, "1,,P1,41\r\n"},
    {"a missing kind field", ltPalette, "1,2,P1\r\n"},
    {"a hexadecimal number", ltPalette, "0x10,2,P1,41\r\n"},
    {"a number beyond 32 bits", ltPalette, "4294967296,2,P1,41\r\n"},
    {"an empty palette picture name", ltPalette, "1,2,,41\r\n"},
    {"a button without its kind", ltButtons, "5,6,P1,P2\r\n"},
    {"a button with a bad position", ltButtons, "a,6,P1,P2,,3\r\n"},
    {"a stage image beyond the store", ltStage, "0,0,7\r\n"},
    {"a negative stage image", ltStage, "0,0,-1\r\n"},
    {"a stage record without an image", ltStage, "0,0\r\n"},
};

TEST(LoadLayoutTable, RejectsRecordsThatCannotBeApplied) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.what);
        LoaderFixture f;
        EXPECT_THROW(f.load(c.text, c.kind), TLayoutTableError);
        EXPECT_EQ(f.listOf(c.kind).Front, nullptr);
    }
}

TEST(LoadLayoutTable, AcceptsNegativeAndLargeNumbers) {
    LoaderFixture f;
    ASSERT_TRUE(f.load("-5,2147483647,P1,-2147483648\r\n", ltPalette));
    ASSERT_NE(f.palette.Front, nullptr);
    EXPECT_EQ(f.palette.Front->Left, -5);
    EXPECT_EQ(f.palette.Front->Top, 2147483647);
    EXPECT_EQ(f.palette.Front->Kind, -2147483647 - 1);
}

TEST(LoadLayoutTable, DamagedCompressedDataThrowsTheDecompressionError) {
    LoaderFixture f;
    f.resources.add("BROKEN", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0x00});
    EXPECT_THROW(LoadLayoutTable("BROKEN", ltPalette, f.targets), TDecompressionError);
    std::vector<std::uint8_t> cut = fixture::Compress(scramble("1,2,P1,41\r\n"));
    cut.resize(cut.size() / 2);
    f.resources.add("CUT", cut);
    EXPECT_THROW(LoadLayoutTable("CUT", ltPalette, f.targets), TDecompressionError);
    EXPECT_EQ(f.palette.Front, nullptr);
}

TEST(LoadLayoutTable, RecordsBeforeAFailingOneStay) {
    LoaderFixture f;
    EXPECT_THROW(f.load("1,2,P1,41\r\nx,2,P1,41\r\n", ltPalette), TLayoutTableError);
    EXPECT_EQ(frontToBack(f.palette).size(), 1u);
}

} // namespace
