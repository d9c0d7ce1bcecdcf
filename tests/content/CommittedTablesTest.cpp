// SPDX-License-Identifier: GPL-3.0-or-later
// The three committed layout tables: packed from their plain text, loadable by the game
// with every picture they name, and the stage table laid out as the window needs it.
#include "app/core/LayoutTable.h"
#include "graphics/Zlib.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/qt/CompiledResources.h"
#include "tests/content/LayoutTestSupport.h"

#include <QRect>
#include <QRegion>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kCarriageReturn = 13;

struct TableFile {
    const char* name;
    std::int32_t kind;
};

// In the order the game loads them.
const TableFile kTableFiles[] = {{"ZZSM", ltStage}, {"ZZXM", ltButtons}, {"ZZQ", ltPalette}};

std::vector<std::uint8_t> readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(PIPPA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The table text back from its packed bytes; the byte after each carriage return is kept
// as stored.
std::vector<std::uint8_t> unpackTable(std::span<const std::uint8_t> packed) {
    std::vector<std::uint8_t> text;
    bool afterReturn = false;
    for (std::uint8_t byte : DecompressStream(packed)) {
        const auto plain = afterReturn ? byte : static_cast<std::uint8_t>(byte - kScrambleOffset);
        text.push_back(plain);
        afterReturn = !afterReturn && plain == kCarriageReturn;
    }
    return text;
}

// The main window's pictures and lists as start-up builds them from the compiled resources:
// the fixed pictures in their fixed order, then the three tables.
struct GameTables : layouttest::LayoutLists {
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope{&compiled};
    platform::CapturedMessages messages;
    std::map<std::string, bool> loaded;

    GameTables() {
        for (const char* name : {"abc11", "abc12", "abc3", "abc13", "abc14", "abc15", "abc16"}) {
            images.AddImage(name);
        }
        images.AddPlainImage(848, 713, 0xFFFFFF);
        images.AddImage("abc18");
        images.AddImage("abc19");
        fixedPictureMessages = messages.messages.size();
        for (const TableFile& table : kTableFiles) {
            loaded[table.name] = LoadLayoutTable(table.name, table.kind, targets);
        }
    }
    std::size_t fixedPictureMessages = 0;
};

using layouttest::BackToFront;

TEST(CommittedTables, EachPackedTableIsItsCommittedText) {
    platform::CompiledResources compiled;
    platform::ScopedResourceProvider scope(&compiled);
    for (const TableFile& table : kTableFiles) {
        const std::string name = table.name;
        const std::vector<std::uint8_t> text = readSourceFile("resources/layout/" + name + ".txt");
        ASSERT_FALSE(text.empty()) << "resources/layout/" << name << ".txt is missing or empty";
        const auto packed = platform::findResource(name);
        ASSERT_TRUE(packed) << name << ".ztab is not compiled in";
        EXPECT_EQ(unpackTable(*packed), text)
            << name << ".ztab is out of date: run tools/layout/pack-layouts.sh " << name;
        // Every line ends in CR LF, the last one included: a record without it is not loaded.
        EXPECT_EQ(text.back(), '\n') << name;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == kCarriageReturn) << name << ": LF without CR at byte " << i;
            }
        }
    }
}

TEST(CommittedTables, LoadWithEveryPictureTheyName) {
    GameTables game;
    for (const TableFile& table : kTableFiles) {
        EXPECT_TRUE(game.loaded[table.name]) << table.name;
    }
    // Missing fixed pictures are reported by the picture tests; here only the tables count.
    for (std::size_t i = game.fixedPictureMessages; i < game.messages.messages.size(); ++i) {
        ADD_FAILURE() << "a table names a missing picture: " << game.messages.messages[i].text;
    }
    ASSERT_NE(game.undo, nullptr);
    ASSERT_NE(game.redo, nullptr);
    EXPECT_EQ(game.undo->Kind, kUndoButtonKind);
    EXPECT_EQ(game.redo->Kind, kRedoButtonKind);
    int titleStrips = 0;
    for (const TLayer* layer : BackToFront(game.buttons)) {
        titleStrips += layer->Kind == 25 ? 1 : 0;
    }
    EXPECT_EQ(titleStrips, 1);
    EXPECT_EQ(BackToFront(game.palette).size(), 36u);
    // The palette pictures follow the fixed and button pictures.
    EXPECT_GT(game.firstPaletteImage, 9);
}

// Stage pictures of the fixed numbering, with their design sizes.
constexpr std::int32_t kBackdrop = 0;
constexpr std::int32_t kFlowers = 1;
constexpr std::int32_t kFruit = 2;
struct StagePicture {
    std::int32_t image;
    std::int32_t width;
    std::int32_t height;
};
const StagePicture kBirds[] = {{3, 72, 52}, {4, 37, 47}, {5, 98, 52}, {6, 35, 55}};
constexpr std::int32_t kFlowersWidth = 578;
constexpr std::int32_t kFlowersHeight = 430;
const QRect kStage(0, 0, 592, 673);
// The apple's place: the fruit on stage at start-up.
constexpr std::int32_t kStartFruitLeft = 262;
constexpr std::int32_t kStartFruitTop = 128;

TEST(StageTable, BackdropFirstThenDecorationsThenTheStartFruit) {
    GameTables game;
    const auto layers = BackToFront(game.stage);
    ASSERT_EQ(layers.size(), 7u);

    EXPECT_EQ(layers.front()->ImageIndex, kBackdrop);
    EXPECT_EQ(layers.front()->Left, 0);
    EXPECT_EQ(layers.front()->Top, 0);
    EXPECT_EQ(layers.front()->DrawMode, dmCopy);

    EXPECT_EQ(layers.back()->ImageIndex, kFruit);
    EXPECT_EQ(layers.back()->Left, kStartFruitLeft);
    EXPECT_EQ(layers.back()->Top, kStartFruitTop);

    std::map<std::int32_t, int> decorations;
    for (std::size_t i = 1; i + 1 < layers.size(); ++i) {
        ++decorations[layers[i]->ImageIndex];
        EXPECT_EQ(layers[i]->DrawMode, dmColorKey);
    }
    const std::map<std::int32_t, int> eachOnce{{kFlowers, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
    EXPECT_EQ(decorations, eachOnce);
}

TEST(StageTable, DecorationsLieOnTheStageAndBirdsInTheVisibleSky) {
    GameTables game;
    // The part of the stage the window shape leaves visible.
    const QRegion visible = QRegion(QRect(QPoint(6, 3), QPoint(1007, 1007)), QRegion::Ellipse).intersected(kStage);
    for (const TLayer* layer : BackToFront(game.stage)) {
        if (layer->ImageIndex == kFlowers) {
            EXPECT_TRUE(kStage.contains(QRect(layer->Left, layer->Top, kFlowersWidth, kFlowersHeight)));
        }
        for (const StagePicture& bird : kBirds) {
            if (layer->ImageIndex != bird.image) {
                continue;
            }
            const QRect rect(layer->Left, layer->Top, bird.width, bird.height);
            EXPECT_TRUE(kStage.contains(rect)) << "bird " << bird.image;
            EXPECT_EQ(visible.intersected(rect), QRegion(rect))
                << "bird " << bird.image << " is cut by the window shape";
        }
    }
}

} // namespace
