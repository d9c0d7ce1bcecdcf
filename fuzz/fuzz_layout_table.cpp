// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the layout-table loader on arbitrary bytes. The first byte chooses the table kind and
// whether the rest is handed over as a compressed resource (exercising the zlib path) or as
// already unpacked, scrambled table bytes (exercising the record walk and the three kinds).
// Rejected tables throw; that is expected. Crashes and sanitizer reports are the findings.
#include "app/core/LayoutTable.h"
#include "graphics/Zlib.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace {

// Missing pictures are reported through the message sink; the fuzzer has nobody to tell.
class SilentMessages : public platform::MessageSink {
public:
    void show(std::string_view, std::string_view, platform::MessageIcon) override {}
};

constexpr std::int32_t kKinds[] = {ltStage, ltButtons, ltPalette, ltStage};
constexpr std::uint8_t kKindMask = 3;
constexpr std::uint8_t kCompressedFlag = 4;
// Stage records may name these indices; a few plain pictures stand in for the fixed ones.
constexpr int kFixedPictures = 7;
constexpr std::int32_t kPictureSide = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static SilentMessages silent;
    platform::setMessageSink(&silent);

    const std::int32_t kind = kKinds[data[0] & kKindMask];
    const bool compressed = (data[0] & kCompressedFlag) != 0;
    const std::span<const std::uint8_t> table(data + 1, size - 1);

    TListOfImages images;
    for (int i = 0; i < kFixedPictures; ++i) {
        images.AddPlainImage(kPictureSide, kPictureSide, 0);
    }
    TListOfLayers stage(&images);
    TListOfLayers buttons(&images);
    TListOfLayers palette(&images);
    std::int32_t firstPaletteImage = -1;
    TLayer* undo = nullptr;
    TLayer* redo = nullptr;
    TLayoutTargets targets{images, stage, buttons, palette, firstPaletteImage, undo, redo, 0};

    try {
        if (compressed) {
            platform::MemoryResources resources;
            resources.add("FUZZTABLE", std::vector<std::uint8_t>(table.begin(), table.end()));
            platform::ScopedResourceProvider scope(&resources);
            LoadLayoutTable("fuzztable", kind, targets);
        } else {
            ApplyLayoutTable(table, kind, targets);
        }
    } catch (const std::exception&) {
        // A rejected table is a correct outcome.
    }
    return 0;
}
