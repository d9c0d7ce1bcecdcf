// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

TFileContent ReadRegularFile(const std::string& fileName, std::size_t maxBytes) {
    TFileContent content;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        content.status = errno == ENOENT ? TReadStatus::Missing : TReadStatus::CantOpen;
        return content;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        content.status = TReadStatus::NotRegular;
        return content;
    }
    content.fileSize = static_cast<std::uint64_t>(info.st_size);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(content.fileSize, maxBytes));
    content.bytes.resize(wanted);
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t result = ::read(fd, content.bytes.data() + done, wanted - done);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            break;
        }
        done += static_cast<std::size_t>(result);
    }
    ::close(fd);
    if (done < wanted) {
        content.bytes.clear();
        content.status = TReadStatus::ReadFailed;
        return content;
    }
    content.status = TReadStatus::Read;
    return content;
}

} // namespace platform
