// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct TGame;

// What the ten scenes show, part by part from the back, in the design coordinates a scene
// file keeps: a picture that was saved or opened, to tell later whether it changed since.
// Design coordinates make it outlast a change of scale (full screen and back).
struct TSceneMark {
    struct TPart {
        std::int32_t ImageIndex = 0;
        std::int32_t Left = 0;
        std::int32_t Top = 0;
        std::int32_t DrawMode = 0;
        bool operator==(const TPart&) const = default;
    };
    // By fruit number - 1; all empty for the empty scenes the game starts with.
    std::array<std::vector<TPart>, 10> Fruits;
    bool operator==(const TSceneMark&) const = default;
};

TSceneMark MarkScenes(const TGame& game);

// Whether fruit number 1 to 10 shows something else than the mark holds for it.
bool FruitChangedSince(const TGame& game, const TSceneMark& mark, std::int32_t fruit);
// Whether any fruit does.
bool PictureChangedSince(const TGame& game, const TSceneMark& mark);
