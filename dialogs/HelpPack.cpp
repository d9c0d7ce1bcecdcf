// SPDX-License-Identifier: GPL-3.0-or-later
// Packs the help pages into the help file:
//   pippa_help_pack OUTPUT FOLDER FILE...
// Each FILE is a path relative to FOLDER and is stored under that path.
#include "dialogs/HelpArchive.h"
#include "platform/FileReplace.h"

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
    // A failed run leaves the old file as it was; the writer says why on standard error.
    return platform::ReplaceFileContent(output, {packed}) ? 0 : 1;
}
