// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The help file: the help pages and their pictures packed into one file, each under its
// path relative to the help folder ("contents.htm", "images/stage.png").
//
// Layout, all numbers 32-bit little-endian: the 8 bytes of kHelpArchiveMagic, the entry
// count, then per entry the name's length, the name (UTF-8), the data's length and the data.
using HelpArchive = std::map<std::string, std::vector<std::uint8_t>>;

inline constexpr char kHelpArchiveMagic[8] = {'P', 'V', 'H', 'E', 'L', 'P', '0', '1'};

// The longest help file read; ours is a few hundred kilobytes.
inline constexpr std::size_t kMaxHelpFileBytes = std::size_t{16} << 20;

// The deepest nesting of block elements a help page may have. Ours need a handful; the text
// viewer's layout takes minutes and then fails on pages nested thousands deep.
inline constexpr int kMaxHelpPageNesting = 64;

std::vector<std::uint8_t> PackHelpArchive(const HelpArchive& entries);

// The entries of a packed file; nothing when the bytes are not a whole, well-formed archive.
std::optional<HelpArchive> UnpackHelpArchive(std::span<const std::uint8_t> bytes);

// How deep the page's block containers (tables, lists, divisions, quotes) are nested at
// most, counting each start tag in and each end tag out; comments are skipped.
int HelpPageNesting(std::string_view page);

// The help file at path: nothing unless it is a regular file of at most kMaxHelpFileBytes
// that unpacks whole. It is opened without blocking, so a pipe or device of that name never
// stalls the game. Pages ("*.htm") nested deeper than kMaxHelpPageNesting are left out, so
// they never reach the viewer.
std::optional<HelpArchive> ReadHelpFile(const std::string& path);
