// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The sizes a picture is stored at: its design size, and twice that, drawn from the same art
// for high-density screens. A twice-size picture goes by the name of its design-size one.
enum class ResourceScale { Single, Double };

// The program's own resources (pictures, sounds, tables, cursor), found by name
// without regard to case. The bytes stay owned by the provider and live as long as it.
class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;
    virtual std::optional<std::span<const std::uint8_t>> find(std::string_view name) const = 0;
    // The resource stored at that scale. Single is find; a provider without a twice-size
    // set finds nothing at Double.
    virtual std::optional<std::span<const std::uint8_t>> findAtScale(std::string_view name, ResourceScale scale) const;
};

// Looks a resource up in the installed provider; nothing when it is absent or no
// provider is installed.
std::optional<std::span<const std::uint8_t>> findResource(std::string_view name);
// The same at a scale: findResource(name, ResourceScale::Double) is the twice-size twin of the
// picture findResource(name) gives, or nothing when it has none.
std::optional<std::span<const std::uint8_t>> findResource(std::string_view name, ResourceScale scale);

// Installs the provider that findResource asks (not owned); nullptr removes it.
// The program installs the compiled-in resources at start-up, tests install fixtures.
void setResourceProvider(const ResourceProvider* provider);
const ResourceProvider* resourceProvider();

// Upper-cases ASCII letters: every stored resource name is upper case.
std::string resourceKey(std::string_view name);

// In-memory resources for tests and tools.
class MemoryResources : public ResourceProvider {
public:
    void add(std::string_view name, std::vector<std::uint8_t> bytes, ResourceScale scale = ResourceScale::Single);
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override;
    std::optional<std::span<const std::uint8_t>> findAtScale(std::string_view name, ResourceScale scale) const override;

private:
    std::map<std::pair<ResourceScale, std::string>, std::vector<std::uint8_t>> entries_;
};

// Installs a provider for the lifetime of the object and restores the previous one.
class ScopedResourceProvider {
public:
    explicit ScopedResourceProvider(const ResourceProvider* provider) : previous_(resourceProvider()) {
        setResourceProvider(provider);
    }
    ~ScopedResourceProvider() { setResourceProvider(previous_); }
    ScopedResourceProvider(const ScopedResourceProvider&) = delete;
    ScopedResourceProvider& operator=(const ScopedResourceProvider&) = delete;

private:
    const ResourceProvider* previous_;
};

} // namespace platform
