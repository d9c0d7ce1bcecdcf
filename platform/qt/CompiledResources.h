// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Resources.h"

namespace platform {

// The resources compiled into the executable with Qt's resource system, stored
// uncompressed under ":/res/<UPPER-CASE NAME>" (the twice-size pictures under
// ":/res2x/<UPPER-CASE NAME>"), so the bytes point straight into the program.
class CompiledResources : public ResourceProvider {
public:
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override;
    std::optional<std::span<const std::uint8_t>> findAtScale(std::string_view name, ResourceScale scale) const override;
};

} // namespace platform
