// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The PCM samples of a whole RIFF/WAVE file held in memory, and their format.
struct TWavImage {
    std::int32_t Channels = 0;
    std::int32_t SampleRate = 0;
    std::int32_t BitsPerSample = 0;
    // Points into the file's bytes; lives as long as they do.
    std::span<const std::uint8_t> Samples;
};

// Reads the "fmt " and "data" chunks of an uncompressed PCM file (8 or 16 bits per sample).
// Nothing for anything else, or for a header that runs past the bytes. A data chunk that
// claims more bytes than the file holds is cut to what is there.
std::optional<TWavImage> ParseWavImage(std::span<const std::uint8_t> bytes);
