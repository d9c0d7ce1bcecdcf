// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/SceneFile.h"

#include "LayerTestSupport.h"
#include "graphics/Zlib.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using layertest::PlacedPart;
using Parts = std::vector<PlacedPart>;

constexpr std::int32_t kFirstPalette = 2;
constexpr std::int32_t kPaletteCount = 4;

void Put32(Bytes& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
}

// One 56-byte record; fields not given are zero.
Bytes Record(std::int32_t storedIndex, std::int32_t left, std::int32_t top, std::int32_t drawMode,
             std::vector<std::int32_t> rest = {}) {
    Bytes out;
    for (std::int32_t value : {storedIndex, left, top}) {
        Put32(out, value);
    }
    rest.resize(11, 0);
    rest[2] = drawMode; // Width, Height, DrawMode, Flags, ...
    for (std::int32_t value : rest) {
        Put32(out, value);
    }
    return out;
}

Bytes Block(std::int32_t count, const std::vector<Bytes>& records = {}) {
    Bytes out;
    Put32(out, count);
    for (const Bytes& record : records) {
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Ten blocks: the given ones first, empty ones after.
Bytes SceneImage(std::vector<Bytes> blocks) {
    while (blocks.size() < kSceneCount) {
        blocks.push_back(Block(0));
    }
    return Join(blocks);
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/layers-scene-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        images.AddPlainImage(100, 100, 0xFFFFFF); // 0, 1: pictures before the palette
        images.AddPlainImage(100, 100, 0xFFFFFF);
        images.AddPlainImage(10, 11, 0xFFFFFF); // 2..5: the palette
        images.AddPlainImage(12, 13, 0xFFFFFF);
        images.AddPlainImage(14, 15, 0xFFFFFF);
        images.AddPlainImage(16, 17, 0xFFFFFF);
        images.AddPlainImage(18, 19, 0xFFFFFF); // 6: after the palette
        for (auto& scene : scenes) {
            scene = std::make_unique<TListOfLayers>(&images);
        }
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Two parts and a step of history on every fruit, different per fruit.
    void FillScenes() {
        for (std::int32_t fruit = 0; fruit < static_cast<std::int32_t>(kSceneCount); ++fruit) {
            TListOfLayers& scene = *scenes[fruit];
            scene.AddLayer(fruit * 10, fruit, kFirstPalette + fruit % kPaletteCount, dmColorKey, lfMovable);
            scene.TakeSnapshot();
            scene.AddLayer(-3, 200 + fruit, kFirstPalette + (fruit + 1) % kPaletteCount, dmColorKey, lfMovable);
            scene.CommitSnapshot(true);
        }
    }

    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Save(const std::string& path) { return SaveScenes(path, scenes, images, kFirstPalette); }
    bool Load(const std::string& path) { return LoadScenes(path, scenes, images, kFirstPalette, kPaletteCount); }

    void ExpectOnlyMessage(const std::string& text) {
        ASSERT_EQ(messages.messages.size(), 1u) << "expected \"" << text << "\"";
        EXPECT_EQ(messages.messages[0].text, text);
        EXPECT_EQ(messages.messages[0].caption, "Error");
        EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Error);
    }

    fs::path folder;
    TListOfImages images;
    TOwnedSceneLists scenes;
    platform::CapturedMessages messages;
};

TEST_F(SceneFileTest, EmptyScenesInflateToFortyZeroBytesAndOpenEmptyWithoutHistory) {
    const std::string empty = Path("empty.mvs");
    ASSERT_TRUE(Save(empty));
    const Bytes file = ReadFile(empty);
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[0], 0x78);
    EXPECT_EQ(file[1], 0xDA); // the header of a level-9 stream
    EXPECT_EQ(DecompressStream(file), Bytes(40, 0));

    FillScenes();
    ASSERT_TRUE(Load(empty));
    for (const auto& scene : scenes) {
        EXPECT_EQ(scene->Front, nullptr);
        EXPECT_FALSE(scene->CanUndo());
        EXPECT_FALSE(scene->CanRedo());
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SceneFileTest, RecordsAreWrittenBackToFrontInTheirLayout) {
    TListOfLayers& third = *scenes[2];
    third.AddLayer(7, 8, 3, dmColorKey, lfMovable);
    TLayer* odd = third.AddLayerOfKind(-5, 20, 2, dmHalfBlend, lfMovable | lfStage, 44);
    odd->State = lsPressed;
    odd->NormalImage = 9;
    ASSERT_TRUE(Save(Path("two.mvs")));

    const Bytes expected = SceneImage({Block(0), Block(0),
                                       Block(2, {Record(1, 7, 8, dmColorKey, {12, 13, 0, lfMovable}),
                                                 Record(0, -5, 20, dmHalfBlend, {10, 11, 0, lfMovable | lfStage})})});
    EXPECT_EQ(DecompressStream(ReadFile(Path("two.mvs"))), expected);
}

TEST_F(SceneFileTest, CoordinatesAreStoredInDesignUnitsThatReopenInPlace) {
    struct Case {
        double scale;
        std::int32_t left;
        std::int32_t stored;
    };
    // The truncated product (9, -9, 127) would reopen one pixel short; the stored value is
    // the nearest one that the reader's truncating division turns back into the same pixel.
    const Case cases[] = {{1.0, 7, 7}, {1.3, 7, 10}, {1.3, -7, -10}, {2.0, 5, 10}, {713.0 / 560.0, 100, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " at " << c.left);
        images.ScaleFactor = c.scale;
        scenes[0]->Clear();
        scenes[0]->AddLayer(c.left, c.left, kFirstPalette, dmColorKey, lfMovable);
        ASSERT_TRUE(Save(Path("scaled.mvs")));
        const Bytes expected =
            SceneImage({Block(1, {Record(0, c.stored, c.stored, dmColorKey, {10, 11, 0, lfMovable})})});
        EXPECT_EQ(DecompressStream(ReadFile(Path("scaled.mvs"))), expected);
        ASSERT_TRUE(Load(Path("scaled.mvs")));
        EXPECT_EQ(layertest::PartsBackToFront(*scenes[0]), (Parts{{c.left, c.left, kFirstPalette, dmColorKey}}));
    }
}

TEST_F(SceneFileTest, EveryPlaceOnASmallScreenSurvivesSaveAndOpen) {
    images.ScaleFactor = 713.0 / 560.0;
    for (std::int32_t left = 0; left < 600; left += 7) {
        scenes[0]->Clear();
        scenes[0]->AddLayer(left, left + 3, kFirstPalette, dmColorKey, lfMovable);
        ASSERT_TRUE(Save(Path("small.mvs")));
        ASSERT_TRUE(Load(Path("small.mvs")));
        ASSERT_EQ(layertest::PartsBackToFront(*scenes[0]), (Parts{{left, left + 3, kFirstPalette, dmColorKey}}))
            << left;
    }
}

TEST_F(SceneFileTest, FarOffPartsAreStoredAtTheEndsOfTheRangeWithoutOverflow) {
    images.ScaleFactor = 1.3;
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    scenes[0]->AddLayer(2'000'000'000, -2'000'000'000, kFirstPalette, dmColorKey, lfMovable);
    ASSERT_TRUE(Save(Path("far.mvs")));
    const Bytes content = DecompressStream(ReadFile(Path("far.mvs")));
    ASSERT_GE(content.size(), 4u + 12u);
    auto stored = [&](std::size_t offset) {
        return static_cast<std::int32_t>(content[offset] | content[offset + 1] << 8 | content[offset + 2] << 16 |
                                         static_cast<std::uint32_t>(content[offset + 3]) << 24);
    };
    EXPECT_EQ(stored(4 + 4), kMax);
    EXPECT_EQ(stored(4 + 8), kMin);
}

TEST_F(SceneFileTest, ReaderTruncatesStoredCoordinatesTowardZero) {
    struct Case {
        double scale;
        std::int32_t stored;
        std::int32_t reopened;
    };
    const Case cases[] = {{1.3, 9, 6}, {1.3, -9, -6}, {2.0, 11, 5}, {1.0, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " at " << c.stored);
        images.ScaleFactor = c.scale;
        WriteFile(Path("stored.mvs"),
                  CompressStream(
                      SceneImage({Block(1, {Record(0, c.stored, c.stored, dmColorKey, {10, 11, 0, lfMovable})})}), 9));
        ASSERT_TRUE(Load(Path("stored.mvs")));
        EXPECT_EQ(layertest::PartsBackToFront(*scenes[0]),
                  (Parts{{c.reopened, c.reopened, kFirstPalette, dmColorKey}}));
    }
}

TEST_F(SceneFileTest, SaveThenOpenRestoresEveryFruitInOrder) {
    FillScenes();
    scenes[4]->BringToFront(scenes[4]->BackLayer());
    std::vector<Parts> before;
    for (const auto& scene : scenes) {
        before.push_back(layertest::PartsBackToFront(*scene));
    }
    ASSERT_TRUE(Save(Path("all.mvs")));
    for (const auto& scene : scenes) {
        scene->Clear();
        scene->AddLayer(1, 1, 0, dmCopy, lfStage);
    }
    ASSERT_TRUE(Load(Path("all.mvs")));
    for (std::size_t fruit = 0; fruit < kSceneCount; ++fruit) {
        SCOPED_TRACE(fruit + 1);
        EXPECT_EQ(layertest::PartsBackToFront(*scenes[fruit]), before[fruit]);
        EXPECT_FALSE(scenes[fruit]->CanUndo());
        EXPECT_TRUE(scenes[fruit]->HasConsistentLinks());
    }
}

TEST_F(SceneFileTest, ReaderTakesPicturePositionAndDrawModeOnly) {
    // Garbage in every ignored field, a negative count, a count of zero, bytes after the
    // tenth block and bytes after the zlib stream.
    const std::vector<std::int32_t> garbage = {999, -999, 0x7FFF, 77, 3, 4, 5, 44, -1, 123, 456};
    Bytes content =
        SceneImage({Block(-5), Block(0),
                    Block(2, {Record(3, 40, 50, dmHalfBlend, garbage),
                              Record(kPaletteCount - 1, kMaxSceneCoordinate, -kMaxSceneCoordinate, 12345, garbage)})});
    content.insert(content.end(), {1, 2, 3, 4, 5});
    Bytes file = CompressStream(content, 9);
    file.insert(file.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    WriteFile(Path("odd.mvs"), file);

    FillScenes();
    ASSERT_TRUE(Load(Path("odd.mvs")));
    EXPECT_EQ(scenes[0]->Front, nullptr);
    EXPECT_EQ(layertest::PartsBackToFront(*scenes[2]),
              (Parts{{40, 50, kFirstPalette + 3, dmHalfBlend},
                     {kMaxSceneCoordinate, -kMaxSceneCoordinate, kFirstPalette + kPaletteCount - 1, 12345}}));
    for (const TLayer* layer = scenes[2]->Front; layer != nullptr; layer = layer->Next) {
        EXPECT_EQ(layer->Flags, lfMovable);
        EXPECT_EQ(layer->Width, images.Items(layer->ImageIndex).Width);
        EXPECT_EQ(layer->Height, images.Items(layer->ImageIndex).Height);
        EXPECT_EQ(layer->State, 0);
        EXPECT_EQ(layer->Kind, 0);
        EXPECT_EQ(layer->NormalImage, 0);
    }
}

TEST_F(SceneFileTest, RejectedFilesChangeNothing) {
    const std::int32_t kHuge = kMaxSceneCoordinate + 1;
    struct Case {
        const char* name;
        Bytes content; // inflated content, compressed into the file
        std::int32_t paletteCount;
    };
    const Case cases[] = {
        {"nothing inflated", {}, kPaletteCount},
        {"a count cut short", Join({Block(0), Block(0), {1, 0}}), kPaletteCount},
        {"nine blocks", Join(std::vector<Bytes>(9, Block(0))), kPaletteCount},
        {"a record cut short",
         [] {
             Bytes b = SceneImage({Block(1, {Record(0, 0, 0, dmColorKey)})});
             b.resize(4 + 55);
             return b;
         }(),
         kPaletteCount},
        {"records missing in the last block",
         SceneImage({Block(0), Block(0), Block(0), Block(0), Block(0), Block(0), Block(0), Block(0), Block(0),
                     Block(3, {Record(0, 0, 0, 2), Record(0, 0, 0, 2)})}),
         kPaletteCount},
        {"the largest count", SceneImage({Block(0x7FFFFFFF, {Record(0, 0, 0, 2)})}), kPaletteCount},
        {"image before the palette", SceneImage({Block(1, {Record(-1, 0, 0, 2)})}), kPaletteCount},
        {"image after the palette", SceneImage({Block(1, {Record(kPaletteCount, 0, 0, 2)})}), kPaletteCount},
        {"image index overflowing", SceneImage({Block(1, {Record(0x7FFFFFFF, 0, 0, 2)})}), kPaletteCount},
        {"palette beyond the store", SceneImage({Block(1, {Record(5, 0, 0, 2)})}), 50},
        {"a bad record after good blocks",
         SceneImage({Block(1, {Record(0, 1, 1, 2)}), Block(2, {Record(1, 1, 1, 2), Record(9, 1, 1, 2)})}),
         kPaletteCount},
        {"far to the right", SceneImage({Block(1, {Record(0, kHuge, 0, 2)})}), kPaletteCount},
        {"far above", SceneImage({Block(1, {Record(0, 0, -kHuge, 2)})}), kPaletteCount},
        {"the smallest Left", SceneImage({Block(1, {Record(0, INT32_MIN, 0, 2)})}), kPaletteCount},
        {"more parts than a fruit may hold",
         SceneImage({Block(0),
                     Block(kMaxSceneParts + 1, std::vector<Bytes>(kMaxSceneParts + 1, Record(0, 5, 5, dmColorKey)))}),
         kPaletteCount},
    };
    FillScenes();
    scenes[0]->TakeSnapshot();
    const auto before = layertest::Fingerprint(scenes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        WriteFile(Path("bad.mvs"), CompressStream(c.content, 9));
        EXPECT_FALSE(LoadScenes(Path("bad.mvs"), scenes, images, kFirstPalette, c.paletteCount));
        ExpectOnlyMessage("Can't read the file");
        EXPECT_EQ(layertest::Fingerprint(scenes), before);
    }
}

TEST_F(SceneFileTest, AFruitFullToTheLimitStillOpens) {
    WriteFile(
        Path("full.mvs"),
        CompressStream(
            SceneImage({Block(kMaxSceneParts, std::vector<Bytes>(kMaxSceneParts, Record(1, 3, 4, dmColorKey)))}), 9));
    ASSERT_TRUE(Load(Path("full.mvs")));
    EXPECT_EQ(scenes[0]->LayerCount(), kMaxSceneParts);
    EXPECT_TRUE(messages.messages.empty());
}

// A good scene padded to a terabyte (a sparse file: no disk used) opens like the scene
// alone: only the bytes a stream can need are read, the padding after it is ignored.
TEST_F(SceneFileTest, HugePaddingAfterTheStreamIsNeitherReadNorHeld) {
    FillScenes();
    const auto placed = [this] {
        std::vector<Parts> all;
        for (const auto& scene : scenes) {
            all.push_back(layertest::PartsBackToFront(*scene));
        }
        return all;
    };
    const auto saved = placed();
    const std::string padded = Path("padded.mvs");
    ASSERT_TRUE(Save(padded));
    constexpr off_t kTerabyte = off_t{1} << 40;
    if (::truncate(padded.c_str(), kTerabyte) != 0) {
        GTEST_SKIP() << "this file system cannot hold a sparse file of a terabyte";
    }
    for (auto& scene : scenes) {
        scene->Clear();
    }
    ASSERT_TRUE(Load(padded));
    EXPECT_EQ(placed(), saved);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SceneFileTest, OpenFailuresShowTheirMessageAndChangeNothing) {
    WriteFile(Path("empty.mvs"), {});
    fs::create_directory(Path("folder.mvs"));
    ASSERT_EQ(::mkfifo(Path("pipe.mvs").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", Path("missing.mvs"), "Can't open the file"},
        {"empty file", Path("empty.mvs"), "Can't open the file"},
        {"a folder", Path("folder.mvs"), "Can't open the file"},
        {"a device", "/dev/zero", "Can't open the file"},
        {"a pipe nobody writes to", Path("pipe.mvs"), "Can't open the file"},
    };
    FillScenes();
    const auto before = layertest::Fingerprint(scenes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        EXPECT_FALSE(Load(c.path));
        ExpectOnlyMessage(c.message);
        EXPECT_EQ(layertest::Fingerprint(scenes), before);
    }
}

TEST_F(SceneFileTest, DamagedZlibDataThrowsWithZlibsMessageAndChangesNothing) {
    const Bytes good = CompressStream(SceneImage({}), 9);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"not zlib", {'h', 'e', 'l', 'l', 'o', '!'}, "incorrect header check"},
        {"ends early", Bytes(good.begin(), good.end() - 5), nullptr},
        {"preset dictionary", {0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00}, "need dictionary"},
        // A small file of zeros that would inflate past the cap is refused, not held in memory.
        {"inflates past the cap", CompressStream(Bytes(kMaxInflatedBytes + 4096, 0), 9), nullptr},
    };
    FillScenes();
    const auto before = layertest::Fingerprint(scenes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("damaged.mvs"), c.file);
        try {
            Load(Path("damaged.mvs"));
            ADD_FAILURE() << "no TDecompressionError";
        } catch (const TDecompressionError& error) {
            if (c.message != nullptr) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
        EXPECT_EQ(layertest::Fingerprint(scenes), before);
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(SceneFileTest, SaveFailuresShowTheirMessage) {
    WriteFile(Path("plain"), {1});
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"no name", "", "Can't create the file"},
        {"missing folder", Path("no/such/folder.mvs"), "Can't create the file"},
        {"folder is a file", Path("plain/scene.mvs"), "Can't create the file"},
        {"target is a folder", folder.string(), "Can't create the file"},
        {"disk full", "/dev/full", "Can't write to file"},
    };
    FillScenes();
    const auto before = layertest::Fingerprint(scenes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        EXPECT_FALSE(Save(c.path));
        ExpectOnlyMessage(c.message);
        EXPECT_EQ(layertest::Fingerprint(scenes), before);
    }
    EXPECT_EQ(ReadFile(Path("plain")), Bytes{1});
}

TEST_F(SceneFileTest, FailedWriteLeavesTheExistingFileAsItWas) {
    const std::string target = Path("keep.mvs");
    const Bytes old = {'o', 'l', 'd'};
    WriteFile(target, old);
    for (std::int32_t i = 0; i < 200; ++i) {
        scenes[i % kSceneCount]->AddLayer(i * 7, i * 13, kFirstPalette + i % kPaletteCount, dmColorKey, lfMovable);
    }
    // A file-size limit makes the write fail as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = Save(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    ExpectOnlyMessage("Can't write to file");
    EXPECT_EQ(ReadFile(target), old);
    // No half-written new file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"keep.mvs"});
}

TEST_F(SceneFileTest, SaveReplacesAnExistingFileKeepingItsModeAndLink) {
    const std::string target = Path("scene.mvs");
    WriteFile(target, {'o', 'l', 'd'});
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, Path("link.mvs"));
    FillScenes();
    ASSERT_TRUE(Save(Path("link.mvs")));
    EXPECT_TRUE(fs::is_symlink(Path("link.mvs")));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(target), CompressStream(DecompressStream(ReadFile(target)), 9));
    for (auto& scene : scenes) {
        scene->Clear();
    }
    ASSERT_TRUE(Load(target));
    EXPECT_EQ(scenes[9]->LayerCount(), 2);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SceneFileTest, ReadOnlyTargetCannotBeCreated) {
    std::string target = Path("locked.mvs");
    WriteFile(target, {'o', 'l', 'd'});
    ::chmod(target.c_str(), 0444);
    if (::geteuid() == 0) {
        // Permission bits do not bind root, but a read-only kernel file does.
        target = "/sys/kernel/notes";
        const int probe = ::open(target.c_str(), O_WRONLY);
        if (probe >= 0) {
            ::close(probe);
        }
        if (probe >= 0 || !fs::is_regular_file(target)) {
            GTEST_SKIP() << "no file here that root cannot write; the other create failures cover the message";
        }
    }
    const Bytes before = ReadFile(target);
    EXPECT_FALSE(Save(target));
    ExpectOnlyMessage("Can't create the file");
    EXPECT_EQ(ReadFile(target), before);
}

} // namespace
