// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The pixel operations of DrawPicter. They are plain numbers rather than an enum class:
// a layer stores its draw mode raw in the scene file, and any stored value must pass
// through (a value outside this list draws nothing).
inline constexpr std::int32_t dmCopy = 1;
inline constexpr std::int32_t dmColorKey = 2;
inline constexpr std::int32_t dmAnd = 16;
inline constexpr std::int32_t dmOr = 32;
inline constexpr std::int32_t dmHalfBlend = 64;
inline constexpr std::int32_t dmXor = 128;
