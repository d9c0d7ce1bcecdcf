// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class TReadStatus {
    Read,       // bytes holds the file's first bytes (see ReadRegularFile)
    Missing,    // nothing of that name
    CantOpen,   // it exists but cannot be opened for reading (rights, a loop of links...)
    NotRegular, // a folder, a device, a pipe: nothing is read from it
    ReadFailed, // a read failed, or the file ended before its size said
};

struct TFileContent {
    TReadStatus status = TReadStatus::Missing;
    // The size the file had when it was opened; may be more than was read.
    std::uint64_t fileSize = 0;
    std::vector<std::uint8_t> bytes;
};

// Opens fileName for reading without blocking (a pipe or a device never stalls the game)
// and, when it is a regular file, reads its first min(size, maxBytes) bytes. What lies past
// maxBytes is never read or held; callers that need the whole file compare fileSize.
TFileContent ReadRegularFile(const std::string& fileName, std::size_t maxBytes);

} // namespace platform
