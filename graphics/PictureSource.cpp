// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PictureSource.h"
#include "platform/Resources.h"

#include <zlib.h>

#include <array>
#include <climits>
#include <utility>

namespace {

// Width and height of the bitmap are the signed 32-bit fields at these offsets of the file.
constexpr std::size_t kWidthField = 18;
constexpr std::size_t kHeightField = 22;
constexpr std::size_t kSizeFieldsEnd = 26;
constexpr std::int64_t kTwinFactor = 2;

std::int32_t readInt32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The size a compressed bitmap declares, read by inflating only the start of its header; nothing
// when the stream does not get that far. Deciding between the two pictures this way costs a few
// bytes of inflation instead of a whole design-size picture.
std::optional<std::pair<std::int32_t, std::int32_t>> declaredSize(std::span<const std::uint8_t> resource) {
    if (resource.empty() || resource.size() > UINT_MAX) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kSizeFieldsEnd> header{};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return std::nullopt;
    }
    // zlib's input pointer is not const, but inflate only reads through it.
    stream.next_in = const_cast<Bytef*>(resource.data());
    stream.avail_in = static_cast<uInt>(resource.size());
    stream.next_out = header.data();
    stream.avail_out = static_cast<uInt>(header.size());
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0) {
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const bool complete = stream.avail_out == 0;
    inflateEnd(&stream);
    if (!complete) {
        return std::nullopt;
    }
    return std::pair{readInt32(header.data() + kWidthField), readInt32(header.data() + kHeightField)};
}

} // namespace

TPictureSource FindPictureSource(std::string_view name, double scale) {
    TPictureSource source;
    source.Resource = platform::findResource(name);
    if (!(scale < 1) || !source.Resource) {
        return source;
    }
    const auto twin = platform::findResource(name, platform::ResourceScale::Double);
    if (!twin) {
        return source;
    }
    const auto designSize = declaredSize(*source.Resource);
    const auto twinSize = declaredSize(*twin);
    if (!designSize || !twinSize || designSize->first <= 0 || designSize->second <= 0 ||
        twinSize->first != kTwinFactor * designSize->first || twinSize->second != kTwinFactor * designSize->second) {
        // A twin that does not match its picture is not trusted; the design-size one is resampled.
        return source;
    }
    source.Resource = twin;
    source.Twin = true;
    source.DesignWidth = designSize->first;
    source.DesignHeight = designSize->second;
    return source;
}
