// SPDX-License-Identifier: GPL-3.0-or-later
// Packs the help pages into the help file:
//   pippa_help_pack OUTPUT FOLDER FILE...
// Each FILE is a path relative to FOLDER and is stored under that path.
#include "dialogs/HelpArchive.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

constexpr int kFirstFileArgument = 3;

bool readWhole(const std::string& path, std::vector<std::uint8_t>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < kFirstFileArgument) {
        std::cerr << "usage: pippa_help_pack OUTPUT FOLDER FILE...\n";
        return 2;
    }
    const std::string output = argv[1];
    const std::string folder = argv[2];
    HelpArchive entries;
    for (int i = kFirstFileArgument; i < argc; ++i) {
        std::vector<std::uint8_t> data;
        if (!readWhole(folder + "/" + argv[i], data)) {
            std::cerr << "pippa_help_pack: cannot read " << folder << "/" << argv[i] << "\n";
            return 1;
        }
        entries[argv[i]] = std::move(data);
    }
    const std::vector<std::uint8_t> packed = PackHelpArchive(entries);
    // Written beside the target and renamed over it, so a failed run leaves no half file.
    const std::string temporary = output + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
        if (!out.flush()) {
            std::cerr << "pippa_help_pack: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "pippa_help_pack: cannot rename " << temporary << " to " << output << "\n";
        return 1;
    }
    return 0;
}
