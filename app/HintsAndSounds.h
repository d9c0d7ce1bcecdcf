// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/SettingsStore.h"
#include "layers/Layer.h"
#include "platform/qt/SoundPlayer.h"

#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QWidget;

// Where the balloon goes for a text of the measured size: its left edge 16 pixels left of
// the pointer, its top 23 pixels below it under the pointing hand (which is taller) and 7
// pixels below otherwise; each distance times the zoom of the game's picture.
QRect HintBalloonRect(QSize measured, QPoint pointer, bool pointingHand, double zoom = 1.0);

// The hint balloon of the main window and the spoken names.
class THintsAndSounds {
public:
    explicit THintsAndSounds(QWidget* owner);
    ~THintsAndSounds();
    THintsAndSounds(const THintsAndSounds&) = delete;
    THintsAndSounds& operator=(const THintsAndSounds&) = delete;

    // Shows the layer's name and says it, each as its setting allows; the name comes first.
    void ShowLayerFeedback(const TLayer& layer, const TSettings& settings);
    // Names a kind in writing and aloud as ShowLayerFeedback does, the balloon placed as for an
    // arrow pointer at the anchor (a screen position) where one is given, else at the pointer.
    void ShowKindFeedbackAt(std::int32_t kind, const TSettings& settings, std::optional<QPoint> anchor);
    // Shows the text just below the pointer, or below the anchor as below an arrow pointer
    // there; reuses the balloon when one is shown.
    void ShowHintBalloon(const std::string& text, std::optional<QPoint> anchor = std::nullopt);
    // Destroys the balloon, if there is one.
    void ReleaseHintBalloon();
    // The zoom of the game's picture beyond the screen's own density (full screen draws it
    // larger): the balloon's text, frame and distances grow with it, so it keeps its size
    // beside the parts. 1 in the window. Takes effect with the next balloon made.
    void SetZoom(double zoom) { zoom_ = zoom; }
    double Zoom() const { return zoom_; }
    // Starts playing the named WAV resource and returns at once; a missing one plays nothing.
    void PlayResourceSound(const std::string& name);

    QLabel* HintBalloon() const { return balloon_.get(); }
    TSoundPlayer& Player() { return player_; }
    // The sound last asked for, played or not; for tests.
    const std::string& LastSoundName() const { return lastSound_; }

private:
    QWidget* owner_;
    std::unique_ptr<QLabel> balloon_;
    double zoom_ = 1.0;
    TSoundPlayer player_;
    std::string lastSound_;
};
