// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/Zlib.h"
#include "layers/ListOfLayers.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> CompressForTest(const std::vector<std::uint8_t>& bytes) {
    return CompressStream(bytes, 9);
}

inline std::int32_t ReadLittleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::int32_t>(bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
                                     static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24);
}

struct BmpHeader {
    std::int32_t FileSize = 0;
    std::int32_t DataOffset = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitsPerPixel = 0;
};

inline BmpHeader ReadBmpHeader(const std::vector<std::uint8_t>& bytes) {
    BmpHeader header;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        return header;
    }
    header.FileSize = ReadLittleEndian32(bytes, 2);
    header.DataOffset = ReadLittleEndian32(bytes, 10);
    header.Width = ReadLittleEndian32(bytes, 18);
    header.Height = ReadLittleEndian32(bytes, 22);
    header.BitsPerPixel = bytes[28] | bytes[29] << 8;
    return header;
}

// What a scene shows, front to back: picture, place and draw mode of every layer.
using LayerRecord = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
inline std::vector<LayerRecord> LayerRecords(const TListOfLayers& list) {
    std::vector<LayerRecord> records;
    for (const TLayer* layer = list.Front; layer != nullptr; layer = layer->Next) {
        records.emplace_back(layer->ImageIndex, layer->Left, layer->Top, layer->DrawMode);
    }
    return records;
}
