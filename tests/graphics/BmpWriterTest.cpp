// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/BmpWriter.h"
#include "graphics/ListOfImages.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "tests/support/BitmapFixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::CapturedMessages;
using platform::MessageIcon;

using fixture::PicterPtr;

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t read32(const std::vector<std::uint8_t>& file, std::size_t offset) {
    return file[offset] | file[offset + 1] << 8 | file[offset + 2] << 16 |
           static_cast<std::uint32_t>(file[offset + 3]) << 24;
}

class BmpWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("pippa-bmp-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    std::vector<fs::path> folderEntries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder)) {
            entries.push_back(entry.path().filename());
        }
        return entries;
    }

    void expectOneMessage(const char* text) {
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, text);
        EXPECT_EQ(messages.messages[0].caption, "Error");
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
        messages.messages.clear();
    }

    fs::path folder;
    CapturedMessages messages;
};

TEST_F(BmpWriterTest, TwoByTwoPictureGivesThisFileByteForByte) {
    // Top row: 0x010203, 0x040506; bottom row: 0x070809, 0x0A0B0C.
    PicterPtr picture = fixture::MakePicture(2, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C});
    const fs::path file = folder / "two.bmp";
    EXPECT_TRUE(SavePicterToBmp(*picture, file.string()));
    const std::vector<std::uint8_t> expected = {
        'B',  'M',  80,   0,    0,    0,    0, 0, 0, 0, 64, 0, 0, 0,        // file header
        40,   0,    0,    0,    2,    0,    0, 0, 2, 0, 0,  0, 1, 0, 24, 0, // size, width, height, planes, bits
        0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0,  0, 0, 0, 0,  0,
        0,    0,    0,    0,    0,    0,    0, 0,       // compression .. important colours
        0,    0,    0,    0,    0,    0,    0, 0, 0, 0, // spare bytes 54..63
        0x09, 0x08, 0x07, 0x0C, 0x0B, 0x0A, 0, 0,       // bottom row first
        0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0,       // then the top row
    };
    EXPECT_EQ(readFile(file), expected);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BmpWriterTest, FilesOfEveryPadLengthLoadBackAsTheSamePicture) {
    const struct {
        std::int32_t width, height;
        std::uint32_t stride;
    } cases[] = {{1, 3, 4}, {2, 2, 8}, {3, 1, 12}, {4, 2, 12}, {5, 3, 16}, {235, 4, 708}, {0, 0, 0}};
    platform::MemoryResources resources;
    platform::ScopedResourceProvider provider(&resources);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto pixels = fixture::PatternPixels(c.width, c.height, c.width);
        PicterPtr picture = fixture::MakePicture(c.width, c.height, pixels);
        const fs::path path = folder / "pic.bmp";
        ASSERT_TRUE(SavePicterToBmp(*picture, path.string()));
        EXPECT_EQ(fixture::PixelsOf(*picture), pixels); // the picture is as it was

        const auto file = readFile(path);
        const std::uint32_t size = 64 + c.stride * c.height;
        ASSERT_EQ(file.size(), size);
        EXPECT_EQ(read32(file, 2), size);
        EXPECT_EQ(read32(file, 10), 64u);
        EXPECT_EQ(read32(file, 18), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(read32(file, 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 30, file.begin() + 64), std::vector<std::uint8_t>(34, 0));
        for (std::int32_t row = 0; row < c.height; ++row) {
            for (std::uint32_t pad = c.width * 3; pad < c.stride; ++pad) {
                EXPECT_EQ(file[64 + row * c.stride + pad], 0);
            }
        }
        if (c.width > 0) {
            resources.add("SAVED", fixture::Compress(file));
            TListOfImages store;
            EXPECT_EQ(fixture::PixelsOf(store.Items(store.AddImage("SAVED"))), pixels);
        }
    }
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"pic.bmp"});
}

TEST_F(BmpWriterTest, SavingOverALongerFileLeavesExactlyTheNewFile) {
    const fs::path path = folder / "old.bmp";
    writeFile(path, std::vector<std::uint8_t>(5000, 0xEE));
    PicterPtr picture(CreatePicter(4, 3, 0x123456));
    EXPECT_TRUE(SavePicterToBmp(*picture, path.string()));
    EXPECT_EQ(fs::file_size(path), 64u + 12u * 3u);
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"old.bmp"});
}

TEST_F(BmpWriterTest, FolderThatCannotHoldTheFileShowsCantCreate) {
    const fs::path regularFile = folder / "plain";
    writeFile(regularFile, {1, 2, 3});
    const struct {
        const char* name;
        fs::path target;
    } cases[] = {
        {"missing folder", folder / "no" / "such" / "pic.bmp"},
        {"parent is a regular file", regularFile / "pic.bmp"},
        {"no file name", folder.string() + "/"},
    };
    PicterPtr picture = fixture::MakePicture(2, 2, fixture::PatternPixels(2, 2));
    const auto pixels = fixture::PixelsOf(*picture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SavePicterToBmp(*picture, c.target.string()));
        expectOneMessage("Can't create the file");
        EXPECT_FALSE(fs::is_regular_file(c.target));
        EXPECT_EQ(fixture::PixelsOf(*picture), pixels);
    }
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"plain"});
    EXPECT_EQ(readFile(regularFile), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Runs the check as this user, or, for root, whom permission bits do not bind, in a child
// process that has given up root first; `protectedPath` must not be writable there.
template <typename Check> void ExpectTrueWithoutRoot(Check check, const fs::path& protectedPath) {
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    constexpr uid_t kNobody = 65534;
    EXPECT_EXIT(
        {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::access(protectedPath.c_str(), W_OK) == 0) {
                std::_Exit(2);
            }
            std::_Exit(check() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BmpWriterTest, ReadOnlyFolderShowsCantCreateAndKeepsTheOldFile) {
    const fs::path path = folder / "keep.bmp";
    writeFile(path, {9, 9, 9});
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    PicterPtr picture(CreatePicter(2, 2, 0));
    auto save = [&] {
        const bool saved = SavePicterToBmp(*picture, path.string());
        const bool reported = messages.messages.size() == 1 && messages.messages[0].text == "Can't create the file";
        return !saved && reported;
    };
    ExpectTrueWithoutRoot(save, folder);
    EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{9, 9, 9}));
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"keep.bmp"});
}

// Limits the size of files this process may write, like a disk that fills up; writes
// beyond it fail (the signal it would raise is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        applied_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool applied() const { return applied_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool applied_ = false;
};

TEST_F(BmpWriterTest, FailedWriteShowsCantWriteAndKeepsTheOldFile) {
    const fs::path path = folder / "keep.bmp";
    const std::vector<std::uint8_t> old(300, 0x5A);
    writeFile(path, old);
    PicterPtr picture = fixture::MakePicture(20, 20, fixture::PatternPixels(20, 20));
    const auto pixels = fixture::PixelsOf(*picture);
    bool saved = true;
    {
        FileSizeLimit limit(200); // the headers fit, the pixel rows do not
        if (!limit.applied()) {
            GTEST_SKIP() << "cannot limit the file size here";
        }
        saved = SavePicterToBmp(*picture, path.string());
    }
    EXPECT_FALSE(saved);
    expectOneMessage("Can't write to file");
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(fixture::PixelsOf(*picture), pixels);
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"keep.bmp"}); // no temporary file left
}

TEST_F(BmpWriterTest, TargetThatIsAFolderShowsCantCreateAndStays) {
    const fs::path path = folder / "taken";
    fs::create_directory(path);
    writeFile(path / "inside", {7});
    PicterPtr picture(CreatePicter(3, 3, 0xFFFFFF));
    EXPECT_FALSE(SavePicterToBmp(*picture, path.string()));
    expectOneMessage("Can't create the file");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(readFile(path / "inside"), std::vector<std::uint8_t>{7});
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"taken"});
}

TEST_F(BmpWriterTest, ReadOnlyFileInAWritableFolderIsNotReplaced) {
    const fs::path path = folder / "locked.bmp";
    writeFile(path, {9, 9, 9});
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::all);
    PicterPtr picture(CreatePicter(2, 2, 0));
    auto save = [&] {
        const bool saved = SavePicterToBmp(*picture, path.string());
        const bool reported = messages.messages.size() == 1 && messages.messages[0].text == "Can't create the file";
        return !saved && reported;
    };
    ExpectTrueWithoutRoot(save, path);
    EXPECT_EQ(readFile(path), (std::vector<std::uint8_t>{9, 9, 9}));
    EXPECT_EQ(folderEntries(), std::vector<fs::path>{"locked.bmp"});
}

TEST_F(BmpWriterTest, SavingThroughALinkReplacesTheLinkedFileKeepingItsMode) {
    const fs::path target = folder / "picture.bmp";
    writeFile(target, {1});
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, mode);
    fs::create_symlink(target, folder / "link.bmp");
    PicterPtr picture(CreatePicter(2, 2, 0));
    EXPECT_TRUE(SavePicterToBmp(*picture, (folder / "link.bmp").string()));
    EXPECT_TRUE(fs::is_symlink(folder / "link.bmp"));
    EXPECT_EQ(fs::status(target).permissions(), mode);
    EXPECT_EQ(fs::file_size(target), 80u);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
