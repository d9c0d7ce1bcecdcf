// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ReplaceFile.h"
#include "platform/MessageBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kCantCreate = "Can't create the file";
constexpr std::string_view kCantWrite = "Can't write to file";

enum class TReplaceResult { Written, CantCreate, CantWrite };

// Names tried for the new file before giving up on a folder full of leftovers.
constexpr int kTemporaryNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as for any new file
constexpr mode_t kPermissionBits = 07777;

using TPieces = std::initializer_list<std::span<const std::uint8_t>>;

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
bool writePieces(int fd, TPieces pieces) {
    bool ok = true;
    for (const std::span<const std::uint8_t> piece : pieces) {
        ok = writeAll(fd, piece) && ok;
    }
    return ok;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolveLink(const std::string& fileName) {
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = ::realpath(fileName.c_str(), nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
    }
    return fileName;
}

TReplaceResult writeInPlace(const std::string& target, TPieces pieces) {
    // Without a reader a pipe refuses at once instead of blocking the game.
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return TReplaceResult::CantCreate;
    }
    const bool written = writePieces(fd, pieces);
    const bool closed = ::close(fd) == 0;
    return written && closed ? TReplaceResult::Written : TReplaceResult::CantWrite;
}

TReplaceResult writeReplacing(const std::string& target, std::optional<mode_t> existingMode, TPieces pieces) {
    std::string partName;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
        partName = target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return TReplaceResult::CantCreate;
    }
    if (existingMode) {
        (void)::fchmod(fd, *existingMode & kPermissionBits);
    }
    bool ok = writePieces(fd, pieces) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(partName.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(partName.c_str());
        return TReplaceResult::CantWrite;
    }
    // The rename itself reaches the disk with the folder; a failure here loses nothing
    // that is not already written, so it is not reported.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return TReplaceResult::Written;
}

TReplaceResult replace(const std::string& fileName, TPieces pieces) {
    if (fileName.empty() || fileName.back() == '/') {
        return TReplaceResult::CantCreate;
    }
    const std::string target = resolveLink(fileName);
    struct stat info {};
    std::optional<mode_t> existingMode;
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return writeInPlace(target, pieces);
        }
        const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) {
            return TReplaceResult::CantCreate;
        }
        ::close(probe);
        existingMode = info.st_mode;
    }
    return writeReplacing(target, existingMode, pieces);
}

} // namespace

bool ReplaceFileContent(const std::string& fileName, TPieces pieces) {
    switch (replace(fileName, pieces)) {
    case TReplaceResult::Written:
        return true;
    case TReplaceResult::CantCreate:
        platform::showError(kCantCreate);
        return false;
    case TReplaceResult::CantWrite:
        break;
    }
    platform::showError(kCantWrite);
    return false;
}
