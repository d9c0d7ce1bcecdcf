// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileReplace.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::ReplaceFile;
using platform::TReplaceResult;

Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TReplaceResult replace(const fs::path& path, const Bytes& content,
                       platform::TTemporaryKind kind = platform::TTemporaryKind::UnnamedWherePossible) {
    return ReplaceFile(path.string(), {content}, kind);
}

ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pippa-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::all, ignored);
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> entries(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

// Both kinds of temporary: unnamed where the file system has them, and the named fallback.
struct TemporaryKind {
    const char* name;
    platform::TTemporaryKind kind;
};
constexpr TemporaryKind kTemporaryKinds[] = {{"unnamed temporary", platform::TTemporaryKind::UnnamedWherePossible},
                                             {"named temporary", platform::TTemporaryKind::NamedOnly}};

TEST_F(FileReplaceTest, NamesUpToTheFileSystemLimitAreCreatedAndReplaced) {
    const std::string longName(250, 'n');
    for (const TemporaryKind& kind : kTemporaryKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path path = folder / longName;
        fs::remove(path);
        EXPECT_EQ(replace(path, {1, 2, 3}, kind.kind), TReplaceResult::Written);
        EXPECT_EQ(readAll(path), (Bytes{1, 2, 3}));
        EXPECT_EQ(replace(path, {4}, kind.kind), TReplaceResult::Written);
        EXPECT_EQ(readAll(path), Bytes{4});
        EXPECT_EQ(entries(folder), std::vector<std::string>{longName});
    }
}

TEST_F(FileReplaceTest, NewFilesTakeTheirModeFromTheUmaskAndFailuresLeaveNoTemporary) {
    const fs::path path = folder / "keep.bin";
    writeAll(path, {9, 9});
    ::chmod(path.c_str(), 0604);
    const mode_t savedMask = ::umask(027);
    for (const TemporaryKind& kind : kTemporaryKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path fresh = folder / "fresh.bin";
        fs::remove(fresh);
        EXPECT_EQ(replace(fresh, {1}, kind.kind), TReplaceResult::Written);
        struct stat info {};
        ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(replace(path, {7}, kind.kind), TReplaceResult::Written);
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0604u); // a replaced file keeps its own mode

        // A file-size limit fails the write as a full disk would.
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const TReplaceResult result = replace(path, Bytes(4096, 5), kind.kind);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(result, TReplaceResult::CantWrite);
        EXPECT_EQ(readAll(path), Bytes{7});
        EXPECT_EQ(entries(folder), (std::vector<std::string>{"fresh.bin", "keep.bin"}));
    }
    ::umask(savedMask);
}

TEST_F(FileReplaceTest, LinksStayLinksAndHardLinkedFilesAreWrittenInPlace) {
    // The user's own link to a file: the file gets the content, the link stays.
    writeAll(folder / "real.bin", {1});
    fs::create_symlink(folder / "real.bin", folder / "link.bin");
    EXPECT_EQ(replace(folder / "link.bin", {2, 2}), TReplaceResult::Written);
    EXPECT_TRUE(fs::is_symlink(folder / "link.bin"));
    EXPECT_EQ(readAll(folder / "real.bin"), (Bytes{2, 2}));

    // A dangling link: the file is made where it points, and the link stays a link.
    fs::create_directory(folder / "elsewhere");
    fs::create_symlink(folder / "elsewhere" / "new.bin", folder / "dangling.bin");
    EXPECT_EQ(replace(folder / "dangling.bin", {3}), TReplaceResult::Written);
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.bin"));
    EXPECT_EQ(readAll(folder / "elsewhere" / "new.bin"), Bytes{3});

    // A file with two names: both names see the new content, and it is still one file.
    writeAll(folder / "first.bin", Bytes(100, 1));
    fs::create_hard_link(folder / "first.bin", folder / "second.bin");
    const ino_t inode = inodeOf(folder / "first.bin");
    EXPECT_EQ(replace(folder / "first.bin", {4, 4, 4}), TReplaceResult::Written);
    EXPECT_EQ(readAll(folder / "second.bin"), (Bytes{4, 4, 4}));
    EXPECT_EQ(inodeOf(folder / "first.bin"), inode);
    EXPECT_EQ(fs::hard_link_count(folder / "first.bin"), 2u);
}

TEST_F(FileReplaceTest, ReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make a file of another owner to replace";
    }
    const fs::path path = folder / "theirs.bin";
    writeAll(path, {1});
    ASSERT_EQ(::chown(path.c_str(), kTestUserId, kOtherTestUserId), 0);
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(replace(path, {2}), TReplaceResult::Written);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kTestUserId);
    EXPECT_EQ(info.st_gid, kOtherTestUserId);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(path), Bytes{2});
}

TEST_F(FileReplaceTest, WritableFileInAFolderTheUserCannotWriteIsWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the save as a user who may write the file but not its folder";
    }
    const fs::path path = folder / "shared.bin";
    writeAll(path, {1, 1, 1, 1});
    ::chmod(path.c_str(), 0666);
    ::chmod(folder.c_str(), 0755);
    const int result = RunAsUser(kTestUserId, [&] { return static_cast<int>(replace(path, {2})); });
    EXPECT_EQ(result, static_cast<int>(TReplaceResult::Written));
    EXPECT_EQ(readAll(path), Bytes{2});
    EXPECT_EQ(entries(folder), std::vector<std::string>{"shared.bin"});
}

TEST_F(FileReplaceTest, APipeIsWrittenWholeAndAReaderThatLeavesIsAFailedWrite) {
    const fs::path pipePath = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
    // Far more than a pipe holds, so the writer must wait for the reader.
    Bytes content(1 << 20);
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<std::uint8_t>(i * 7);
    }
    Bytes received;
    std::atomic<bool> writerDone{false};
    const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, 0);
    std::thread readerThread([&] {
        std::uint8_t chunk[4096];
        for (;;) {
            const ssize_t got = ::read(reader, chunk, sizeof chunk);
            if (got > 0) {
                received.insert(received.end(), chunk, chunk + got);
            } else if (got < 0 || !received.empty() || writerDone) {
                break;
            }
            // Until the writer has opened the pipe, a read finds no writer and returns at once:
            // that is not yet the end.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    EXPECT_EQ(replace(pipePath, content), TReplaceResult::Written);
    writerDone = true;
    readerThread.join();
    ::close(reader);
    EXPECT_EQ(received, content);

    // A reader that goes away early: the save fails, and the program goes on.
    const int early = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(early, 0);
    // The reader goes once the first bytes have arrived: the writer has the pipe open then, and
    // has far more left to write than the pipe holds.
    std::atomic<bool> saveEnded{false};
    std::thread closer([&] {
        int queued = 0;
        while (!saveEnded && ::ioctl(early, FIONREAD, &queued) == 0 && queued == 0) {
            std::this_thread::yield();
        }
        ::close(early);
    });
    EXPECT_EQ(replace(pipePath, content), TReplaceResult::CantWrite);
    saveEnded = true;
    closer.join();
    // Nobody reads at all: refused at once instead of waiting.
    EXPECT_EQ(replace(pipePath, content), TReplaceResult::CantCreate);
}

TEST_F(FileReplaceTest, KilledSaveLeavesNothingBehind) {
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) {
        GTEST_SKIP() << "this file system has no unnamed files, so a killed save may leave its named temporary";
    }
    ::close(probe);
    const fs::path path = folder / "picture.bmp";
    const Bytes old(1000, 1);
    writeAll(path, old);
    const Bytes content(32 << 20, 2);
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(delayMs);
        const pid_t child = ::fork();
        if (child == 0) {
            std::_Exit(static_cast<int>(replace(path, content)));
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(entries(folder), std::vector<std::string>{"picture.bmp"});
        const auto size = fs::file_size(path);
        EXPECT_TRUE(size == old.size() || size == content.size()) << size;
    }
}

constexpr const char* kProtectedLinksSetting = "/proc/sys/fs/protected_symlinks";

// Keeps the kernel's protection against links planted in sticky folders on while it lives,
// turning it on when it is off and where root may, and back to what it was when it goes,
// also when the test fails. The setting is the whole machine's: a lock on a file serialises
// every test process that changes it, so none restores it while another one relies on it.
class TProtectedLinks {
public:
    TProtectedLinks() {
        lock_ = ::open("/run/lock/pippavanta-protected-symlinks.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
            why_ = "cannot take the lock that guards fs.protected_symlinks";
            return;
        }
        const int current = read();
        if (current < 0) {
            why_ = "fs.protected_symlinks cannot be read here";
        } else if (current != 0) {
            on_ = true;
        } else if (!write(1) || read() == 0) {
            why_ = "fs.protected_symlinks is off here and cannot be turned on, so the kernel itself follows "
                   "planted links";
        } else {
            on_ = true;
            restore_ = true;
        }
    }
    ~TProtectedLinks() {
        if (restore_ && !write(0)) {
            ADD_FAILURE() << "fs.protected_symlinks could not be put back to 0";
        }
        if (lock_ >= 0) {
            ::close(lock_);
        }
    }
    TProtectedLinks(const TProtectedLinks&) = delete;
    TProtectedLinks& operator=(const TProtectedLinks&) = delete;

    bool On() const { return on_; }
    const std::string& WhyNot() const { return why_; }

private:
    static int read() {
        std::ifstream setting(kProtectedLinksSetting);
        int value = -1;
        return setting >> value ? value : -1;
    }
    static bool write(int value) {
        std::ofstream setting(kProtectedLinksSetting);
        setting << value << '\n';
        setting.flush();
        return static_cast<bool>(setting);
    }

    int lock_ = -1;
    bool on_ = false;
    bool restore_ = false;
    std::string why_;
};

// Another user plants a link in a sticky shared folder, pointing at the victim's private
// file. The kernel refuses to follow such a link for the victim; the save must be refused
// the same way, and the victim's own link in the same folder must still work.
TEST_F(FileReplaceTest, LinkPlantedByAnotherUserInASharedFolderIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as two users";
    }
    const TProtectedLinks protection;
    if (!protection.On()) {
        GTEST_SKIP() << protection.WhyNot();
    }
    const uid_t victim = kTestUserId;
    const uid_t intruder = kOtherTestUserId;
    ::chmod(folder.c_str(), 0755);
    const fs::path shared = folder / "shared";
    const fs::path home = folder / "home";
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(home.c_str(), victim, victim), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    const fs::path precious = home / "precious.txt";
    writeAll(precious, {'m', 'i', 'n', 'e'});
    ASSERT_EQ(::chown(precious.c_str(), victim, victim), 0);
    ASSERT_EQ(::chmod(precious.c_str(), 0600), 0);
    const fs::path planted = shared / "drawing.bmp";
    const fs::path own = shared / "mine.bmp";
    fs::create_symlink(precious, planted);
    ASSERT_EQ(::lchown(planted.c_str(), intruder, intruder), 0);
    const fs::path ownTarget = home / "mine.bmp";
    writeAll(ownTarget, {0});
    ASSERT_EQ(::chown(ownTarget.c_str(), victim, victim), 0);
    fs::create_symlink(ownTarget, own);
    ASSERT_EQ(::lchown(own.c_str(), victim, victim), 0);

    EXPECT_EQ(RunAsUser(victim,
                        [&] {
                            return static_cast<int>(replace(planted, {'B', 'M'}));
                        }),
              static_cast<int>(TReplaceResult::CantCreate));
    EXPECT_EQ(readAll(precious), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_TRUE(fs::is_symlink(planted));

    EXPECT_EQ(RunAsUser(victim,
                        [&] {
                            return static_cast<int>(replace(own, {'B', 'M'}));
                        }),
              static_cast<int>(TReplaceResult::Written));
    EXPECT_EQ(readAll(ownTarget), (Bytes{'B', 'M'}));
    EXPECT_TRUE(fs::is_symlink(own));
}

} // namespace
