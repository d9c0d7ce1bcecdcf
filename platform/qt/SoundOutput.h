// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/qt/WavImage.h"

// The sound output inside the sound library, which alone links the sound-server client.
// The library makes one through its entry point kCreateSoundOutput, a CreateSoundOutputFunction;
// the caller owns it.
class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;
    // Stops the sound playing, then starts this one and returns at once; false when the
    // format cannot be played. The connection to the sound server is made on the way, so
    // without a server the sound is started and nothing is heard. The samples must outlive
    // the output.
    virtual bool Play(const TWavImage& wav) = 0;
    virtual void Stop() = 0;
};

using CreateSoundOutputFunction = TSoundOutput* (*)();
inline constexpr const char* kCreateSoundOutput = "PippaCreateSoundOutput";

// The sound library's file name, beside the executable once installed.
inline constexpr const char* kSoundLibraryName = "libpippa_sound.so";
