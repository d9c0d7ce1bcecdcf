// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The name shown in the hint balloon for a layer's Kind; empty for a Kind without a name.
std::string GetHintText(std::int32_t kind);

// The sound resource that speaks a layer's Kind; empty for toolbar buttons and unnamed Kinds.
std::string GetSoundName(std::int32_t kind);
