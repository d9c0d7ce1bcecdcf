// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CompiledResources.h"

#include <QResource>
#include <QString>

#include <cstdint>

namespace platform {

std::optional<std::span<const std::uint8_t>> CompiledResources::find(std::string_view name) const {
    return findAtScale(name, ResourceScale::Single);
}

std::optional<std::span<const std::uint8_t>> CompiledResources::findAtScale(std::string_view name,
                                                                            ResourceScale scale) const {
    const std::string key = resourceKey(name);
    const QString folder = scale == ResourceScale::Double ? QStringLiteral(":/res2x/") : QStringLiteral(":/res/");
    QResource resource(folder + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(resource.data(), static_cast<std::size_t>(resource.size()));
}

} // namespace platform
