// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HelpArchive.h"

#include "platform/FileRead.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr int kBitsPerByte = 8;
constexpr std::size_t kNumberBytes = 4;

void putNumber(std::vector<std::uint8_t>& out, std::uint32_t number) {
    for (std::size_t i = 0; i < kNumberBytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(number >> (kBitsPerByte * i)));
    }
}

// Reads forward through the bytes; every read checks that the bytes are there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> number() {
        if (bytes_.size() - offset_ < kNumberBytes) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < kNumberBytes; ++i) {
            value |= static_cast<std::uint32_t>(bytes_[offset_ + i]) << (kBitsPerByte * i);
        }
        offset_ += kNumberBytes;
        return value;
    }

    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (bytes_.size() - offset_ < count) {
            return std::nullopt;
        }
        const auto part = bytes_.subspan(offset_, count);
        offset_ += count;
        return part;
    }

    bool atEnd() const { return offset_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// Elements that nest blocks inside the text viewer's layout. Rows, cells and list items are
// left out: pages often leave them unclosed, and they cannot nest without one of these.
constexpr std::array<std::string_view, 7> kNestingElements = {"table", "ul", "ol", "dl", "div", "blockquote", "center"};

bool isNestingElement(std::string_view name) {
    return std::find(kNestingElements.begin(), kNestingElements.end(), name) != kNestingElements.end();
}

std::string lowerCaseName(std::string_view page, std::size_t from) {
    std::string name;
    while (from < page.size() && std::isalnum(static_cast<unsigned char>(page[from])) != 0) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(page[from])));
        ++from;
    }
    return name;
}

bool isPage(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".htm") == 0;
}

} // namespace

int HelpPageNesting(std::string_view page) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
        if (page.compare(at, 4, "<!--") == 0) {
            const std::size_t end = page.find("-->", at + 4);
            if (end == std::string_view::npos) {
                break;
            }
            at = end;
            continue;
        }
        const bool closing = at + 1 < page.size() && page[at + 1] == '/';
        if (!isNestingElement(lowerCaseName(page, at + (closing ? 2 : 1)))) {
            continue;
        }
        if (closing) {
            depth = std::max(depth - 1, 0);
        } else {
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

std::optional<HelpArchive> ReadHelpFile(const std::string& path) {
    const platform::TFileContent file = platform::ReadRegularFile(path, kMaxHelpFileBytes);
    if (file.status != platform::TReadStatus::Read || file.fileSize > kMaxHelpFileBytes) {
        return std::nullopt;
    }
    std::optional<HelpArchive> archive = UnpackHelpArchive(file.bytes);
    if (!archive) {
        return std::nullopt;
    }
    std::erase_if(*archive, [](const auto& entry) {
        const auto& [name, data] = entry;
        return isPage(name) && HelpPageNesting(std::string_view(reinterpret_cast<const char*>(data.data()),
                                                                data.size())) > kMaxHelpPageNesting;
    });
    return archive;
}

std::vector<std::uint8_t> PackHelpArchive(const HelpArchive& entries) {
    std::vector<std::uint8_t> out(std::begin(kHelpArchiveMagic), std::end(kHelpArchiveMagic));
    putNumber(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, data] : entries) {
        putNumber(out, static_cast<std::uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        putNumber(out, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

std::optional<HelpArchive> UnpackHelpArchive(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    const auto magic = reader.take(sizeof kHelpArchiveMagic);
    if (!magic || std::memcmp(magic->data(), kHelpArchiveMagic, sizeof kHelpArchiveMagic) != 0) {
        return std::nullopt;
    }
    const auto count = reader.number();
    if (!count) {
        return std::nullopt;
    }
    HelpArchive entries;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto nameLength = reader.number();
        const auto name = nameLength ? reader.take(*nameLength) : std::nullopt;
        const auto dataLength = name ? reader.number() : std::nullopt;
        const auto data = dataLength ? reader.take(*dataLength) : std::nullopt;
        if (!data) {
            return std::nullopt;
        }
        entries[std::string(name->begin(), name->end())] = std::vector<std::uint8_t>(data->begin(), data->end());
    }
    if (!reader.atEnd()) {
        return std::nullopt;
    }
    return entries;
}
