// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/ListOfImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

bool withinKey(std::uint8_t value, std::int32_t key, std::int32_t tolerance) {
    const std::int64_t low = std::int64_t{key} - tolerance;
    const std::int64_t high = std::int64_t{key} + tolerance;
    return value >= low && value <= high;
}

// Makes target an exact copy of source, pixels, size, key and name; false (target untouched)
// when the pixels cannot be allocated.
bool copyPicture(const TRGBPicter& source, TRGBPicter& target) {
    TRGBPicter copy = source;
    copy.Bits = AllocatePixelBufferToOverwrite(source.Width, source.Height);
    if (copy.Bits == nullptr) {
        return false;
    }
    std::memcpy(copy.Bits, source.Bits,
                static_cast<std::size_t>(source.Width) * static_cast<std::size_t>(source.Height) * kBytesPerPixel);
    MovePicture(copy, target);
    return true;
}

} // namespace

std::int32_t TListOfImages::AddImage(TRGBPicter* item, std::string_view name, TPictureKind kind) {
    if (name.empty()) {
        return kNoImage;
    }
    if (item == nullptr) {
        TOwnedPicter entry(CreatePicter(0, 0, 0));
        if (!entry) {
            return kNoImage;
        }
        // The entry joins the store before loading, so that it keeps its index (as an
        // empty picture) even when the load fails or throws.
        item = entry.get();
        items_.push_back(std::move(entry));
    }
    Loader->Load(*item, name, ScaleFactor, kind);
    return Count() - 1;
}

std::int32_t TListOfImages::AddLaterImage(std::string_view name, TPictureKind kind) {
    if (!DeferLaterImages || name.empty()) {
        return AddImage(name, kind);
    }
    TOwnedPicter entry(CreatePicter(0, 0, 0));
    if (!entry) {
        return kNoImage;
    }
    items_.push_back(std::move(entry));
    later_.push_back({Count() - 1, std::string(name), kind});
    return Count() - 1;
}

void TListOfImages::LoadLaterImages() {
    // Each is taken off the list before it loads, so a load that throws is not tried again
    // and the rest still load at the next call.
    while (!later_.empty()) {
        const TLaterImage later = std::move(later_.front());
        later_.erase(later_.begin());
        AddImage(&Items(later.Index), later.Name, later.Kind);
    }
}

void TListOfImages::ReloadImageKept(std::int32_t index, std::string_view name, TPictureKind kind) {
    TRGBPicter& item = Items(index);
    const auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const TKeptPicture& entry) {
        return entry.Name == name && entry.Kind == kind && entry.Scale == ScaleFactor;
    });
    if (kept != kept_.end() && copyPicture(*kept->Picture, item)) {
        std::rotate(kept, kept + 1, kept_.end());
        return;
    }
    AddImage(&item, name, kind);
    const std::size_t bytes = static_cast<std::size_t>(std::max(item.Width, 0)) *
                              static_cast<std::size_t>(std::max(item.Height, 0)) * kBytesPerPixel;
    const std::size_t limit = keptBytesLimit();
    if (kept != kept_.end() || bytes == 0 || bytes > limit) {
        return;
    }
    TOwnedPicter copy(CreatePicter(0, 0, 0));
    if (!copy || !copyPicture(item, *copy)) {
        return;
    }
    keptBytes_ += bytes;
    kept_.push_back({std::string(name), kind, ScaleFactor, std::move(copy), bytes});
    while (keptBytes_ > limit) {
        keptBytes_ -= kept_.front().Bytes;
        kept_.erase(kept_.begin());
    }
}

std::size_t TListOfImages::keptBytesLimit() const {
    // Device pixels per design pixel along one side, over the two the limit is made for.
    const double beyondTwo = 1.0 / (2.0 * ScaleFactor);
    if (!(beyondTwo > 1.0) || !std::isfinite(beyondTwo)) {
        return KeptBytesLimit;
    }
    const double grown = static_cast<double>(KeptBytesLimit) * beyondTwo * beyondTwo;
    return grown < static_cast<double>(std::numeric_limits<std::size_t>::max() / 2) ? static_cast<std::size_t>(grown)
                                                                                    : KeptBytesLimit;
}

std::int32_t TListOfImages::AddPlainImage(std::int32_t width, std::int32_t height, std::uint32_t fill) {
    TOwnedPicter picture(Loader->MakePlain(width, height, fill));
    if (!picture) {
        return kNoImage;
    }
    items_.push_back(std::move(picture));
    return Count() - 1;
}

TRGBPicter& TListOfImages::Items(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *items_[static_cast<std::size_t>(index)];
}

bool TListOfImages::IsOpaqueAt(const TRGBPicter& picture, std::int32_t x, std::int32_t y) {
    if (picture.Bits == nullptr || x < 1 || y < 1 || x > picture.Width || y > picture.Height) {
        return false;
    }
    const std::uint8_t* p =
        picture.Bits +
        (static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(picture.Width) + (x - 1)) * kBytesPerPixel;
    const bool transparent = withinKey(p[2], picture.KeyRed, picture.KeyTolerance) &&
                             withinKey(p[1], picture.KeyGreen, picture.KeyTolerance) &&
                             withinKey(p[0], picture.KeyBlue, picture.KeyTolerance);
    return !transparent;
}
