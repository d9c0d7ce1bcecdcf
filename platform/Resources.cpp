// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Resources.h"

namespace platform {

namespace {
const ResourceProvider* installedProvider = nullptr;
}

std::string resourceKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

void setResourceProvider(const ResourceProvider* provider) {
    installedProvider = provider;
}

const ResourceProvider* resourceProvider() {
    return installedProvider;
}

std::optional<std::span<const std::uint8_t>> ResourceProvider::findAtScale(std::string_view name,
                                                                           ResourceScale scale) const {
    if (scale == ResourceScale::Single) {
        return find(name);
    }
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> findResource(std::string_view name) {
    if (installedProvider == nullptr || name.empty()) {
        return std::nullopt;
    }
    return installedProvider->find(name);
}

std::optional<std::span<const std::uint8_t>> findResource(std::string_view name, ResourceScale scale) {
    if (installedProvider == nullptr || name.empty()) {
        return std::nullopt;
    }
    return installedProvider->findAtScale(name, scale);
}

void MemoryResources::add(std::string_view name, std::vector<std::uint8_t> bytes, ResourceScale scale) {
    entries_[{scale, resourceKey(name)}] = std::move(bytes);
}

std::optional<std::span<const std::uint8_t>> MemoryResources::find(std::string_view name) const {
    return findAtScale(name, ResourceScale::Single);
}

std::optional<std::span<const std::uint8_t>> MemoryResources::findAtScale(std::string_view name,
                                                                          ResourceScale scale) const {
    auto it = entries_.find({scale, resourceKey(name)});
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(it->second);
}

} // namespace platform
