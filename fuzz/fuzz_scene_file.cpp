// SPDX-License-Identifier: GPL-3.0-or-later
// Hands arbitrary bytes to the scene-file reader as a file. Besides the sanitizers' findings
// it checks the reader's promises: a rejected file (false or TDecompressionError) leaves
// every scene and history exactly as it was, and an accepted one leaves well-linked lists of
// placed parts without history that save and open again to the same parts.
#include "graphics/Zlib.h"
#include "layers/SceneFile.h"
#include "platform/MessageBox.h"
#include "tests/layers/LayerTestSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Failures are reported through the message sink; the fuzzer has nobody to tell.
class SilentMessages : public platform::MessageSink {
public:
    void show(std::string_view, std::string_view, platform::MessageIcon) override {}
};

// Images 0 and 1 stand for the fixed pictures, 2 to 5 for the palette, 6 for a picture after it.
constexpr std::int32_t kStorePictures = 7;
constexpr std::int32_t kFirstPalette = 2;
constexpr std::int32_t kPaletteCount = 4;

std::string scratchPath(const char* role) {
    const char* folder = std::getenv("TMPDIR");
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (folder != nullptr ? folder : "/tmp");
    return base + "/pippa-fuzz-scene-" + std::to_string(getpid()) + "-" + role + ".mvs";
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "scene reader broke a promise: %s\n", what);
        std::abort();
    }
}

// Each fruit gets a different number of parts and a step of history, one a pending snapshot.
void fillScenes(TOwnedSceneLists& scenes, TListOfImages& images) {
    for (std::size_t fruit = 0; fruit < kSceneCount; ++fruit) {
        scenes[fruit] = std::make_unique<TListOfLayers>(&images);
        TListOfLayers& scene = *scenes[fruit];
        for (std::size_t part = 0; part < fruit % 3; ++part) {
            scene.AddLayer(static_cast<std::int32_t>(fruit * 10 + part), 5, kFirstPalette, dmColorKey, lfMovable);
        }
        scene.TakeSnapshot();
        scene.AddLayer(1, 2, kFirstPalette + static_cast<std::int32_t>(fruit) % kPaletteCount, dmColorKey, lfMovable);
        scene.CommitSnapshot(fruit % 2 == 0);
        if (fruit == 3) {
            scene.TakeSnapshot();
        }
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Random changes to a deflate stream mostly break it, so most inputs would never reach the
// checks after inflation. Every other mutation therefore works on the inflated scene image
// and deflates it again; the rest change the raw bytes, for the zlib error paths.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    constexpr std::size_t kMaxInflatedForMutation = 1 << 16;
    if (seed % 2 == 0 && size > 0) {
        try {
            std::vector<std::uint8_t> content = DecompressStream(std::span<const std::uint8_t>(data, size));
            if (content.size() <= kMaxInflatedForMutation) {
                const std::size_t used = content.size();
                content.resize(std::max<std::size_t>(used * 2, 64));
                content.resize(LLVMFuzzerMutate(content.data(), used, content.size()));
                const std::vector<std::uint8_t> file = CompressStream(content, 9);
                if (file.size() <= maxSize) {
                    std::copy(file.begin(), file.end(), data);
                    return file.size();
                }
            }
        } catch (const TDecompressionError&) {
            // Not a whole stream: fall through to a raw mutation.
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentMessages silent;
    platform::setMessageSink(&silent);
    static const std::string input = scratchPath("in");
    static const std::string again = scratchPath("again");

    // The store and the scenes live across inputs; the scenes are rebuilt only after a file
    // was accepted, which keeps each rejected input cheap.
    static TListOfImages images;
    static TOwnedSceneLists scenes;
    static std::vector<std::intptr_t> before;
    if (images.Count() == 0) {
        for (std::int32_t i = 0; i < kStorePictures; ++i) {
            images.AddPlainImage(3 + i, 4 + i, 0xFFFFFF);
        }
    }
    if (before.empty()) {
        fillScenes(scenes, images);
        before = layertest::Fingerprint(scenes);
    }

    writeFile(input, data, size);
    bool loaded = false;
    try {
        loaded = LoadScenes(input, scenes, images, kFirstPalette, kPaletteCount);
    } catch (const TDecompressionError&) {
        loaded = false;
    }
    if (!loaded) {
        check(layertest::Fingerprint(scenes) == before, "a rejected file changed a scene or a history");
        return 0;
    }
    before.clear();

    std::array<std::vector<layertest::PlacedPart>, kSceneCount> parts;
    for (std::size_t fruit = 0; fruit < kSceneCount; ++fruit) {
        const TListOfLayers& scene = *scenes[fruit];
        check(scene.HasConsistentLinks(), "broken links");
        check(!scene.CanUndo() && !scene.CanRedo(), "history left after opening");
        for (const TLayer* layer = scene.Front; layer != nullptr; layer = layer->Next) {
            check(layer->Flags == lfMovable, "a loaded layer is not a placed part");
            check(layer->ImageIndex >= kFirstPalette && layer->ImageIndex < kFirstPalette + kPaletteCount,
                  "a loaded layer shows a picture outside the palette");
            check(layer->Width == images.Items(layer->ImageIndex).Width, "a loaded layer has a foreign width");
            check(layer->Left >= -kMaxSceneCoordinate && layer->Left <= kMaxSceneCoordinate &&
                      layer->Top >= -kMaxSceneCoordinate && layer->Top <= kMaxSceneCoordinate,
                  "a loaded layer lies far off");
        }
        parts[fruit] = layertest::PartsBackToFront(scene);
    }

    // At scale 1.0 a save and an open give back the same parts.
    check(SaveScenes(again, scenes, images, kFirstPalette), "saving a loaded scene failed");
    for (auto& scene : scenes) {
        scene->Clear();
    }
    check(LoadScenes(again, scenes, images, kFirstPalette, kPaletteCount), "opening a saved scene failed");
    for (std::size_t fruit = 0; fruit < kSceneCount; ++fruit) {
        check(layertest::PartsBackToFront(*scenes[fruit]) == parts[fruit], "a saved scene opened differently");
    }
    return 0;
}
