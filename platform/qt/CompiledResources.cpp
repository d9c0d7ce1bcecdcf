// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/CompiledResources.h"

#include <QDirIterator>
#include <QResource>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// Whether [begin, end) lies in one mapping of a file that nothing can write: there, dropped
// pages are read again from the file unchanged. A writable or anonymous mapping would come back
// zeroed or as the file had it before the program wrote to it.
bool inReadOnlyFileMapping(std::uintptr_t begin, std::uintptr_t end) {
    // Read with the C library alone: the stream classes would bring in pages of their own.
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr) {
        return false;
    }
    bool found = false;
    char line[4096];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long first = 0;
        unsigned long last = 0;
        char permissions[5] = {};
        unsigned long inode = 0;
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %lu %n", &first, &last, permissions, &inode, &pathAt) < 4 ||
            begin < first || begin >= last) {
            continue;
        }
        found = end <= last && permissions[1] == '-' && inode != 0 && line[pathAt] == '/';
        break;
    }
    std::fclose(maps);
    return found;
}

} // namespace

void CompiledResources::releaseResidentPages() {
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    for (const QString& folder : {QStringLiteral(":/res"), QStringLiteral(":/res2x")}) {
        QDirIterator files(folder, QDir::Files);
        while (files.hasNext()) {
            const QResource resource(files.next());
            if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
                continue;
            }
            const auto begin = reinterpret_cast<std::uintptr_t>(resource.data());
            lowest = std::min(lowest, begin);
            highest = std::max(highest, begin + static_cast<std::uintptr_t>(resource.size()));
        }
    }
    // Only whole pages: the first and last may hold other data of the program.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (lowest + page - 1) / page * page;
    const std::uintptr_t last = highest / page * page;
    if (lowest > highest || first >= last || !inReadOnlyFileMapping(first, last)) {
        return;
    }
    // Advice only: where it is refused, the pages simply stay.
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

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
