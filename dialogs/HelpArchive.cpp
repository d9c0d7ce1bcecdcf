// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HelpArchive.h"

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

} // namespace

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
