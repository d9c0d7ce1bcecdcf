// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WavImage.h"

#include "platform/LittleEndian.h"

#include <cstring>

namespace {

constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kFormatChunkMinBytes = 16;
constexpr std::uint16_t kPcmFormat = 1;

bool hasTag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace

std::optional<TWavImage> ParseWavImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kRiffHeaderBytes || !hasTag(bytes.data(), "RIFF") || !hasTag(bytes.data() + 8, "WAVE")) {
        return std::nullopt;
    }
    TWavImage image;
    bool haveFormat = false;
    std::size_t pos = kRiffHeaderBytes;
    while (bytes.size() - pos >= kChunkHeaderBytes) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t available = bytes.size() - pos - kChunkHeaderBytes;
        const std::size_t size = ReadLe32(chunk + 4);
        const std::uint8_t* body = chunk + kChunkHeaderBytes;
        if (hasTag(chunk, "fmt ")) {
            if (size < kFormatChunkMinBytes || size > available || ReadLe16(body) != kPcmFormat) {
                return std::nullopt;
            }
            image.Channels = ReadLe16(body + 2);
            image.SampleRate = static_cast<std::int32_t>(ReadLe32(body + 4));
            image.BitsPerSample = ReadLe16(body + 14);
            haveFormat = true;
        } else if (hasTag(chunk, "data")) {
            if (!haveFormat) {
                return std::nullopt;
            }
            image.Samples = std::span<const std::uint8_t>(body, size < available ? size : available);
            const bool supported =
                image.Channels >= 1 && image.SampleRate > 0 && (image.BitsPerSample == 8 || image.BitsPerSample == 16);
            return supported ? std::optional<TWavImage>(image) : std::nullopt;
        }
        if (size > available) {
            return std::nullopt;
        }
        // Chunks are padded to an even length; a last chunk whose pad byte is missing ends the file.
        pos += kChunkHeaderBytes + size + (size & 1U);
        if (pos > bytes.size()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
