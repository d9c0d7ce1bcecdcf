// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// A cursor file: one image (PNG with alpha) and its hot spot. Nothing for a file that is
// not a cursor file or whose image cannot be decoded.
std::optional<QCursor> CursorFromFile(std::span<const std::uint8_t> bytes);

// The cursor file stored as the named program resource.
std::optional<QCursor> LoadCursorResource(std::string_view name);
