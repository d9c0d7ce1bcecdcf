// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/PictureLoader.h"

#include "graphics/ListOfImages.h"

void TPictureLoader::Load(TRGBPicter& picture, std::string_view name, double scale, TPictureKind kind) {
    LoadPicterFromResource(picture, name, scale, kind);
}

TRGBPicter* TPictureLoader::MakePlain(std::int32_t width, std::int32_t height, std::uint32_t fill) {
    return CreatePicter(width, height, fill);
}

TPictureLoader& ResourcePictures() {
    static TPictureLoader resources;
    return resources;
}

void TNotingLoader::Load(TRGBPicter& /*picture*/, std::string_view name, double /*scale*/, TPictureKind kind) {
    Requests.push_back({std::string(name), kind});
}

TRGBPicter* TNotingLoader::MakePlain(std::int32_t /*width*/, std::int32_t /*height*/, std::uint32_t /*fill*/) {
    return CreatePicter(0, 0, 0);
}
