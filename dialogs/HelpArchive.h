// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The help file: the help pages and their pictures packed into one file, each under its
// path relative to the help folder ("contents.htm", "images/stage.png").
//
// Layout, all numbers 32-bit little-endian: the 8 bytes of kHelpArchiveMagic, the entry
// count, then per entry the name's length, the name (UTF-8), the data's length and the data.
using HelpArchive = std::map<std::string, std::vector<std::uint8_t>>;

inline constexpr char kHelpArchiveMagic[8] = {'P', 'V', 'H', 'E', 'L', 'P', '0', '1'};

std::vector<std::uint8_t> PackHelpArchive(const HelpArchive& entries);

// The entries of a packed file; nothing when the bytes are not a whole, well-formed archive.
std::optional<HelpArchive> UnpackHelpArchive(std::span<const std::uint8_t> bytes);
