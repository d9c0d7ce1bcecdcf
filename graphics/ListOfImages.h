// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "graphics/AreaResample.h"
#include "graphics/PictureLoader.h"
#include "graphics/RGBPicter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The image index of no picture.
inline constexpr std::int32_t kNoImage = -1;

// The image store: pictures loaded from the program's zlib-compressed bitmap resources,
// shrunk to screen size and addressed by image index (their position; -1 means none).
// Each picture's transparent colour is its own top-left pixel. Owns its pictures.
class TListOfImages {
public:
    TListOfImages() = default;
    ~TListOfImages() = default;
    TListOfImages(const TListOfImages&) = delete;
    TListOfImages& operator=(const TListOfImages&) = delete;
    // Moved, the pictures keep their places in memory: what points at one stays valid.
    TListOfImages(TListOfImages&&) noexcept = default;
    TListOfImages& operator=(TListOfImages&&) noexcept = default;

    // Divisor applied to the size of every picture AddImage loads: at least 1 on a plain
    // screen, below 1 where a design pixel spans more than one device pixel.
    double ScaleFactor = 1.0;

    // The most pixel bytes ReloadImageKept keeps up to two device pixels per design pixel
    // (about five fruit pictures at two, all ten at one). Beyond two it grows with the device
    // area of a design pixel, so that as many fruits are kept at any density.
    std::size_t KeptBytesLimit = std::size_t{8} << 20;

    // Where AddImage and AddPlainImage get their pictures (not owned; it must outlive its use).
    TPictureLoader* Loader = &ResourcePictures();

    // While set, AddLaterImage appends the picture's entry empty and leaves the load to
    // LoadLaterImages: pictures no first frame shows (the buttons' hover and pressed looks)
    // then cost nothing before it. The loader is not asked for them until then, so a noting
    // loader does not note them and they are not loaded ahead either.
    bool DeferLaterImages = false;

    // Loads the named resource. Without an item, appends a new picture and returns its
    // index; with an item already in the store, reloads it in place. An empty name does
    // nothing and returns -1. A missing resource or a damaged bitmap shows "Error loading
    // image" and still returns the entry's index; the entry is then an empty 0 × 0
    // picture, safe to draw, hit-test and reload. A resource that is not a zlib stream
    // throws TDecompressionError and leaves the entry the same way. The kind matters only
    // below scale 1, where it picks how the picture is resampled. The Loader loads it.
    std::int32_t AddImage(TRGBPicter* item, std::string_view name, TPictureKind kind = TPictureKind::Keyed);
    std::int32_t AddImage(std::string_view name, TPictureKind kind = TPictureKind::Keyed) {
        return AddImage(nullptr, name, kind);
    }

    // AddImage, or with DeferLaterImages the entry alone, at the index AddImage would give it.
    std::int32_t AddLaterImage(std::string_view name, TPictureKind kind = TPictureKind::Keyed);
    // Loads every picture AddLaterImage left empty, in the order they were added, exactly as
    // AddImage would have loaded it then, with the same messages. Does nothing once they are
    // loaded; a button's look is set through SetButtonState, which calls it first.
    void LoadLaterImages();

    // Reloads the picture at an index from the named resource, as AddImage with that item does,
    // and keeps a copy of what it loaded: loading the same name and kind again at the same
    // ScaleFactor copies the kept picture instead of decoding and resampling it once more.
    // Only pictures that loaded are kept, so a failed load shows its message every time. The
    // kept copies stay within KeptBytesLimit: the one used longest ago goes first.
    // Throws std::out_of_range for an index outside the store.
    void ReloadImageKept(std::int32_t index, std::string_view name, TPictureKind kind = TPictureKind::Keyed);

    // Appends a picture of exactly this size (ScaleFactor is not applied); -1 when it
    // cannot be made.
    std::int32_t AddPlainImage(std::int32_t width, std::int32_t height, std::uint32_t fill);

    // The picture at an index; throws std::out_of_range for an index outside the store.
    TRGBPicter& Items(std::int32_t index) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    // Frees every picture, the kept copies too, so the store can be filled again (at another scale).
    void Clear() {
        items_.clear();
        later_.clear();
        kept_.clear();
        keptBytes_ = 0;
    }

    // Pixel test at a 1-based position: false outside the picture and on its transparent
    // colour (within KeyTolerance per channel).
    static bool IsOpaqueAt(const TRGBPicter& picture, std::int32_t x, std::int32_t y);

private:
    // KeptBytesLimit at this ScaleFactor.
    std::size_t keptBytesLimit() const;

    struct TKeptPicture {
        std::string Name;
        TPictureKind Kind;
        double Scale;
        TOwnedPicter Picture;
        std::size_t Bytes;
    };

    std::vector<TOwnedPicter> items_;
    // The entries AddLaterImage left empty, with what to load into them.
    struct TLaterImage {
        std::int32_t Index;
        std::string Name;
        TPictureKind Kind;
    };
    std::vector<TLaterImage> later_;
    // The kept pictures, the one used last at the end.
    std::vector<TKeptPicture> kept_;
    std::size_t keptBytes_ = 0;
};

// Fills the picture from the named resource at the given scale (the loader behind AddImage).
// Below scale 1 it is area-resampled, from its twice-size twin where there is one.
// Throws TDecompressionError for a resource that is not a valid zlib stream.
void LoadPicterFromResource(TRGBPicter& picture, std::string_view name, double scale,
                            TPictureKind kind = TPictureKind::Keyed);
// The same without a message: false where LoadPicterFromResource shows "Error loading image".
bool DecodePicterFromResource(TRGBPicter& picture, std::string_view name, double scale,
                              TPictureKind kind = TPictureKind::Keyed);

// Nearest-pixel resampling to a new size.
void ResizePicter(TRGBPicter& picture, std::int32_t newWidth, std::int32_t newHeight);
