// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SurfacePixels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PIPPA_SURFACE_SHUFFLE 1
#endif

namespace {

constexpr std::uint32_t kOpaque = 0xff000000U;

#ifdef PIPPA_SURFACE_SHUFFLE
// Four pixels per step: a byte shuffle spreads twelve buffer bytes over four 32-bit pixels and
// the alpha byte is set. A step reads sixteen bytes, so it runs only while six pixels or more
// are left and never reads past the row's last pixel.
__attribute__((target("ssse3"))) void shuffleRow(const std::uint8_t* from, std::uint32_t* to, std::int32_t width) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    std::int32_t x = 0;
    for (; width - x >= 6; x += 4, from += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
    }
    Bgr24ToRgb32Plain(from, to + x, width - x);
}

bool hasShuffle() {
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
}
#endif

} // namespace

void Bgr24ToRgb32Plain(const std::uint8_t* from, std::uint32_t* to, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x, from += 3) {
        to[x] =
            kOpaque | static_cast<std::uint32_t>(from[2]) << 16 | static_cast<std::uint32_t>(from[1]) << 8 | from[0];
    }
}

void Bgr24ToRgb32(const std::uint8_t* from, std::uint32_t* to, std::int32_t width) {
#ifdef PIPPA_SURFACE_SHUFFLE
    if (hasShuffle()) {
        shuffleRow(from, to, width);
        return;
    }
#endif
    Bgr24ToRgb32Plain(from, to, width);
}
