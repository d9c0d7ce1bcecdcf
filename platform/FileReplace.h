// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace platform {

using TFilePieces = std::initializer_list<std::span<const std::uint8_t>>;

enum class TReplaceResult { Written, CantCreate, CantWrite };

// The temporary a replacement is written to. The game always uses the first; the second
// reaches the fallback for file systems without unnamed files on any file system.
enum class TTemporaryKind { UnnamedWherePossible, NamedOnly };

// Writes the pieces, in order, as the whole new content of fileName, and says how it went
// without showing anything.
//
// A regular file is written to a temporary in its own folder (unnamed where the file system
// allows, so an interrupted save leaves nothing behind; otherwise a short ".pippavanta-"
// name) and put in place only once every byte is written and flushed, so a failed save
// never destroys the old file. The replacement keeps the old file's owner and group where
// the system permits, and its permissions.
//
// The name is opened the way any program of this user would open it, so the kernel's link
// protections apply: a symbolic link the kernel refuses to follow is refused, one it follows
// is written through (the file it names is replaced and the link stays), and a dangling one
// gets its file created where it points. An existing file this user may not write is
// refused. The file is written in place, as plain programs do, where a rename cannot keep
// what the user has: a file with other hard links, a file in a folder the user cannot
// write, and anything that is not a regular file (devices, pipes: written whole, blocking).
//
// CantCreate: nothing could be opened or created (a missing folder, no right to write, a
// folder of that name, a pipe nobody reads); nothing was written. CantWrite: a write, the
// flush or putting the file in place failed; an existing regular file that was being
// replaced is left as it was.
TReplaceResult ReplaceFile(const std::string& fileName, TFilePieces pieces,
                           TTemporaryKind kind = TTemporaryKind::UnnamedWherePossible);

// The same, showing a failure with caption "Error": "Can't create the file" or "Can't write
// to file". True when the file was written.
bool ReplaceFileContent(const std::string& fileName, TFilePieces pieces);

} // namespace platform
