// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

// Writes the pieces, in order, as the whole new content of fileName. A regular file is
// written beside the target under a new name and renamed over it only once every byte is
// written and flushed, so a failed save never destroys the old file; the replacement keeps
// the old file's permissions, and a symbolic link is followed, so the file it names is
// replaced and the link stays. An existing file this process may not write is refused
// rather than replaced behind its back. Devices and pipes, which a rename cannot replace,
// are written in place.
//
// Failures are shown with caption "Error" and return false: "Can't create the file" when
// the file cannot be created or opened for writing (a missing folder, no right to write
// it, a folder of that name), with nothing written; "Can't write to file" when a write,
// the flush or the final rename fails, with an existing file left as it was.
bool ReplaceFileContent(const std::string& fileName, std::initializer_list<std::span<const std::uint8_t>> pieces);
