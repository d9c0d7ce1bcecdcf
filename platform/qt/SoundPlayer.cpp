// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/SoundPlayer.h"

#include "platform/qt/PluginLibrary.h"
#include "platform/qt/SoundOutput.h"
#include "platform/qt/WavImage.h"

TSoundPlayer::TSoundPlayer(QObject* parent) : QObject(parent) {}

TSoundPlayer::~TSoundPlayer() {
    Stop();
}

TPluginLibrary& TSoundPlayer::OutputLibrary() {
    static TPluginLibrary library(kSoundLibraryName);
    return library;
}

void TSoundPlayer::Stop() {
    if (output_) {
        output_->Stop();
    }
}

bool TSoundPlayer::Play(std::span<const std::uint8_t> wavFile) {
    // Every new sound ends the last one first, also one that turns out to be unplayable.
    Stop();
    const auto wav = ParseWavImage(wavFile);
    if (!wav) {
        return false;
    }
    if (!output_) {
        const auto create = reinterpret_cast<CreateSoundOutputFunction>(OutputLibrary().Resolve(kCreateSoundOutput));
        if (create == nullptr) {
            return false;
        }
        output_.reset(create());
    }
    if (!output_->Play(*wav)) {
        return false;
    }
    ++started_;
    return true;
}
