// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileReplace.h"
#include "platform/MessageBox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kCantCreate = "Can't create the file";
constexpr std::string_view kCantWrite = "Can't write to file";

// Short, so that a name near the 255-byte limit still leaves room, and plain about whose it is.
constexpr std::string_view kTemporaryPrefix = ".pippavanta-";
constexpr int kTemporarySuffixLength = 6;
constexpr std::string_view kSuffixAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
// Names tried before giving up on a folder full of leftovers.
constexpr int kTemporaryNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as for any new file
constexpr mode_t kPermissionBits = 07777;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    // Closes now and tells whether the close reported an error (some file systems report
    // a failed write only there).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// Every piece is attempted even after one failed, as a plain sequence of writes would.
bool writePieces(int fd, TFilePieces pieces) {
    bool ok = true;
    for (const std::span<const std::uint8_t> piece : pieces) {
        ok = writeAll(fd, piece) && ok;
    }
    return ok;
}

// A reader that goes away early must give a failed write, not end the program: SIGPIPE is
// held back on this thread while writing and a pending one is taken off before it is let
// through again.
class HeldBrokenPipeSignal {
public:
    HeldBrokenPipeSignal() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
    }
    ~HeldBrokenPipeSignal() {
        if (!wasPending_) {
            const timespec noWait{};
            while (sigtimedwait(&pipeOnly_, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HeldBrokenPipeSignal(const HeldBrokenPipeSignal&) = delete;
    HeldBrokenPipeSignal& operator=(const HeldBrokenPipeSignal&) = delete;

private:
    sigset_t pipeOnly_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A fresh short name in folder; the O_EXCL create or link decides whether it is free.
std::string temporaryName(const std::string& folder) {
    static unsigned long long counter = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             static_cast<unsigned long long>(now.tv_sec) * 0x9E3779B97F4A7C15ULL ^
                             static_cast<unsigned long long>(::getpid()) << 20 ^ ++counter * 0xBF58476D1CE4E5B9ULL;
    std::string name = folder + "/" + std::string(kTemporaryPrefix);
    for (int i = 0; i < kTemporarySuffixLength; ++i) {
        name += kSuffixAlphabet[mix % kSuffixAlphabet.size()];
        mix /= kSuffixAlphabet.size();
    }
    return name;
}

// The new content's file in the target's folder until it is put in place. Removed on every
// path that does not put it in place.
class TemporaryFile {
public:
    ~TemporaryFile() {
        fd_.close();
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    // 0, or the errno of the failed create.
    int create(const std::string& folder, TTemporaryKind kind) {
        folder_ = folder;
        if (kind == TTemporaryKind::UnnamedWherePossible) {
            fd_.reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
            if (fd_.get() >= 0) {
                return 0;
            }
            // Only a file system (or kernel) without unnamed files falls back to a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                return errno;
            }
        }
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            std::string name = temporaryName(folder);
            fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
            if (fd_.get() >= 0) {
                name_ = std::move(name);
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return EEXIST;
    }

    int fd() const { return fd_.get(); }

    bool flushAndClose() {
        const bool synced = ::fsync(fd_.get()) == 0;
        return fd_.close() && synced;
    }

    // Puts the file at target, replacing whatever is there. 0 or the errno of the failure.
    int moveOnto(const std::string& target) {
        if (!giveName()) {
            return errno;
        }
        if (::rename(name_.c_str(), target.c_str()) != 0) {
            return errno;
        }
        name_.clear();
        return 0;
    }

    // Puts the file at target, which did not exist when looked at; an unnamed file goes
    // there in one step, so nothing named is ever left behind.
    int placeAsNew(const std::string& target) {
        if (name_.empty() && linkedFd_ >= 0) {
            if (::linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                linkedFd_ = -1;
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
        return moveOnto(target);
    }

    // Remembers the descriptor an unnamed file is reached by after its own was closed.
    void keepReachable(int fd) { linkedFd_ = fd; }

private:
    std::string procPath() const { return "/proc/self/fd/" + std::to_string(linkedFd_); }

    bool giveName() {
        if (!name_.empty()) {
            return true;
        }
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            std::string name = temporaryName(folder_);
            if (::linkat(AT_FDCWD, procPath().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = std::move(name);
                linkedFd_ = -1;
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        errno = EEXIST;
        return false;
    }

    FileDescriptor fd_;
    int linkedFd_ = -1;
    std::string folder_;
    std::string name_;
};

// An unnamed file has to stay open until it is linked; a named one is closed first, so a
// failed close is seen before the rename. Either way the data is on disk before it counts.
class StagedContent {
public:
    // 0, or the errno of the failed create.
    int create(const std::string& folder, TTemporaryKind kind) {
        const int error = temp_.create(folder, kind);
        if (error == 0) {
            keep_.reset(::dup(temp_.fd()));
            if (keep_.get() < 0) {
                return errno;
            }
        }
        return error;
    }
    int fd() const { return temp_.fd(); }
    bool finish() {
        const bool ok = temp_.flushAndClose();
        temp_.keepReachable(keep_.get());
        return ok;
    }
    TemporaryFile& file() { return temp_; }

private:
    TemporaryFile temp_;
    FileDescriptor keep_; // closed after the temporary, whatever happened to it
};

void syncFolder(const std::string& folder) {
    // The rename reaches the disk with the folder; a failure here loses nothing that is not
    // already written, so it is not reported.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        (void)::fsync(fd.get());
    }
}

void keepOwnerAndMode(int fd, const struct stat& old) {
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    // Another owner is only for root; the group, for one of its members.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)::fchmod(fd, old.st_mode & kPermissionBits);
}

// Writes into an open file as a plain program would: blocking, whole, from the start.
TReplaceResult writeInPlace(FileDescriptor& fd, TFilePieces pieces, bool regular) {
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return TReplaceResult::CantWrite;
    }
    bool ok = true;
    if (regular) {
        ok = ::ftruncate(fd.get(), 0) == 0 && writePieces(fd.get(), pieces) && ::fsync(fd.get()) == 0;
    } else {
        const HeldBrokenPipeSignal held;
        ok = writePieces(fd.get(), pieces);
    }
    ok = fd.close() && ok;
    return ok ? TReplaceResult::Written : TReplaceResult::CantWrite;
}

TReplaceResult failedCreate(int error) {
    // A full disk or quota shows as a failed write: the name itself was fine.
    return error == ENOSPC || error == EDQUOT ? TReplaceResult::CantWrite : TReplaceResult::CantCreate;
}

// Where fileName named nothing at all.
TReplaceResult createNew(const std::string& fileName, TFilePieces pieces, TTemporaryKind kind) {
    StagedContent staged;
    if (const int error = staged.create(folderOf(fileName), kind); error != 0) {
        return failedCreate(error);
    }
    if (!(writePieces(staged.fd(), pieces) & staged.finish())) {
        return TReplaceResult::CantWrite;
    }
    if (staged.file().placeAsNew(fileName) != 0) {
        return TReplaceResult::CantWrite;
    }
    syncFolder(folderOf(fileName));
    return TReplaceResult::Written;
}

// A link that points at nothing: the file is created where it points, through the link, so
// the kernel decides whether this user may follow it there; the link stays a link.
TReplaceResult createThroughLink(const std::string& fileName, TFilePieces pieces) {
    FileDescriptor fd(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kNewFileMode));
    if (fd.get() < 0) {
        return TReplaceResult::CantCreate;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return TReplaceResult::CantWrite;
    }
    return writeInPlace(fd, pieces, S_ISREG(info.st_mode));
}

// The path under which the opened file can be replaced: the name itself, or where a link
// leads. Nothing when that path no longer names the opened file.
std::optional<std::string> pathOfOpenedFile(const std::string& fileName, const struct stat& opened) {
    struct stat named {};
    if (::lstat(fileName.c_str(), &named) != 0) {
        return std::nullopt;
    }
    if (!S_ISLNK(named.st_mode)) {
        return sameFile(named, opened) ? std::optional(fileName) : std::nullopt;
    }
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    std::string target(resolved);
    std::free(resolved);
    struct stat atTarget {};
    if (::lstat(target.c_str(), &atTarget) != 0 || !sameFile(atTarget, opened)) {
        return std::nullopt;
    }
    return target;
}

bool isDeniedHere(int error) {
    return error == EACCES || error == EPERM;
}

// Replaces the regular file open in fd, which path names, by the new content.
TReplaceResult replaceOpened(FileDescriptor& fd, const struct stat& old, const std::string& path, TFilePieces pieces,
                             TTemporaryKind kind) {
    const std::string folder = folderOf(path);
    StagedContent staged;
    if (const int error = staged.create(folder, kind); error != 0) {
        // A folder this user may not write still holds a file this user may: write that.
        return isDeniedHere(error) ? writeInPlace(fd, pieces, true) : failedCreate(error);
    }
    keepOwnerAndMode(staged.fd(), old);
    if (!(writePieces(staged.fd(), pieces) & staged.finish())) {
        return TReplaceResult::CantWrite;
    }
    // Only the file that was opened is replaced: the path must still name it.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || !sameFile(now, old)) {
        return TReplaceResult::CantWrite;
    }
    if (const int error = staged.file().moveOnto(path); error != 0) {
        // In a sticky folder the name may belong to another user's file that this user may
        // still write.
        return isDeniedHere(error) ? writeInPlace(fd, pieces, true) : TReplaceResult::CantWrite;
    }
    syncFolder(folder);
    return TReplaceResult::Written;
}

} // namespace

TReplaceResult ReplaceFile(const std::string& fileName, TFilePieces pieces, TTemporaryKind kind) {
    if (fileName.empty() || fileName.back() == '/') {
        return TReplaceResult::CantCreate;
    }
    // Opened through its name, without creating or emptying anything, so that the kernel
    // applies its rules for links and rights. A pipe without a reader refuses at once
    // instead of blocking the game.
    FileDescriptor fd(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT) {
            return TReplaceResult::CantCreate;
        }
        struct stat named {};
        if (::lstat(fileName.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
            return createThroughLink(fileName, pieces);
        }
        return createNew(fileName, pieces, kind);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return TReplaceResult::CantCreate;
    }
    if (!S_ISREG(info.st_mode)) {
        return writeInPlace(fd, pieces, false);
    }
    // Replacing one name of a hard-linked file would part it from its other names.
    if (info.st_nlink > 1) {
        return writeInPlace(fd, pieces, true);
    }
    const std::optional<std::string> path = pathOfOpenedFile(fileName, info);
    if (!path) {
        return TReplaceResult::CantCreate;
    }
    return replaceOpened(fd, info, *path, pieces, kind);
}

bool ReplaceFileContent(const std::string& fileName, TFilePieces pieces) {
    switch (ReplaceFile(fileName, pieces)) {
    case TReplaceResult::Written:
        return true;
    case TReplaceResult::CantCreate:
        showError(kCantCreate);
        return false;
    case TReplaceResult::CantWrite:
        break;
    }
    showError(kCantWrite);
    return false;
}

} // namespace platform
