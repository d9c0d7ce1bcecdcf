// SPDX-License-Identifier: GPL-3.0-or-later
// Packs one plain-text layout table into the form the game loads: every byte scrambled by
// kScrambleOffset except the byte after each carriage return (the loader skips it unread, so
// it stays a plain line feed), then one zlib stream at level 9. The output depends only on
// the input bytes and the zlib version, so packing is reproducible byte for byte.
//
// Usage: pippa_pack_layout <table.txt> <table.ztab>
#include "app/core/LayoutTable.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr int kCompressionLevel = 9;

std::vector<std::uint8_t> scramble(const std::vector<std::uint8_t>& text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    bool afterReturn = false;
    for (std::uint8_t byte : text) {
        out.push_back(afterReturn ? byte : static_cast<std::uint8_t>(byte + kScrambleOffset));
        // A carriage return in the skipped position is itself skipped, so it does not
        // start a new record and does not protect the byte after it.
        afterReturn = !afterReturn && byte == kCarriageReturn;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <table.txt> <table.ztab>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    const std::vector<std::uint8_t> text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::uint8_t> scrambled = scramble(text);

    uLongf packedSize = compressBound(static_cast<uLong>(scrambled.size()));
    std::vector<std::uint8_t> packed(packedSize);
    const int rc = compress2(packed.data(), &packedSize, scrambled.data(), static_cast<uLong>(scrambled.size()),
                             kCompressionLevel);
    if (rc != Z_OK) {
        std::cerr << "zlib: " << zError(rc) << "\n";
        return 1;
    }
    packed.resize(packedSize);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
