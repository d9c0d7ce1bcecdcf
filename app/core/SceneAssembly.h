// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"

#include <cstdint>

// Builds the screen buffer and every layer list, loads the three layout tables, adds the
// panels, converts everything to screen pixels and composes the background. Runs once,
// after PrepareImagesAtScale.
void AssembleScene(TGame& game, std::int32_t designWidth, std::int32_t designHeight);

// The same without the ten scenes, which are left as they are: builds the screen buffer and
// the stage, panel, button and palette lists afresh at the store's scale.
void AssembleFixedScene(TGame& game, std::int32_t designWidth, std::int32_t designHeight);

// The part of AssembleFixedScene that loads pictures: makes the stage, panel, button and
// palette lists afresh and fills them from the three layout tables and the panels, in design
// pixels. Every picture the fixed scene shows is loaded here, after the fixed pictures.
void LoadFixedLayers(TGame& game);

// Adds the bevelled panels that frame the palette compartments and the toolbar strip.
void BuildPanels(TSceneState& scene);

// Renders the parts of the window that change only with the fruit into the background
// picture. Invalidates nothing; the callers do.
void ComposeBackground(TGame& game);
// The same with the rows split into this many bands, drawn side by side on the row-band
// threads; the pixels are the same for any number of bands. ComposeBackground takes as many
// as those threads allow.
void ComposeBackgroundInBands(TGame& game, std::int32_t bands);
