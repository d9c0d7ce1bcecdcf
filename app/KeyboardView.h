// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DevicePixels.h"
#include "app/HintsAndSounds.h"
#include "app/core/GamePointer.h"
#include "app/core/KeyboardPlay.h"
#include "app/core/PartCarrier.h"
#include "app/core/Shell.h"
#include "dialogs/FocusRing.h"

#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;
class QPainter;
class QWidget;

// The play key a key press means: none for any other key, with Ctrl, Alt or Meta held, or
// for a held-down Enter, Space, Esc or Delete repeating.
std::optional<TPlayKey> PlayKeyOf(const QKeyEvent& event);

// The main window's side of keyboard play and click to carry: it sends the window's pointer
// events through the part carrier and its play keys to keyboard play, draws the focus ring
// over the painted picture, and names the focused item in the balloon and aloud as the
// settings allow. Until the first Tab or arrow key it draws nothing and names nothing.
class TKeyboardView {
public:
    TKeyboardView(TGame& game, TGamePointer& pointer, TShell& host, QWidget& window, THintsAndSounds& hints,
                  const TDevicePixels& device);

    TKeyboardPlay& Play() { return play_; }
    TPartCarrier& Carrier() { return carrier_; }

    // True when the key was play's; the window gives every other key to the shortcuts.
    bool KeyPress(const QKeyEvent& event);
    // Shows the focus on the layer and names it, as a screen reader's focus request asks.
    bool FocusLayer(const TLayer* layer);
    void MousePress(TPoint at);
    void MouseMove(TPoint at, bool leftHeld);
    void MouseRelease(TPoint at, bool leftHeld);
    // After anything that may have moved or freed the focused item (a shortcut, a command):
    // the ring is drawn again where it now belongs.
    void Refresh();
    // Where a layer stands on the screen, in the toolkit's logical pixels.
    QRect ScreenRect(const TLayer& layer) const;
    // Draws the ring over what the window painted in this area (logical pixels).
    void PaintRing(QPainter& painter, const QRect& area) const;
    // Called after every move of the focus, for the screen reader.
    std::function<void()> OnFocusMoved;
    // Called after every Refresh: the scene's parts or the fruit on stage may have changed,
    // for the screen reader.
    std::function<void()> OnSceneChanged;

private:
    // The rectangle the ring goes round, in the window's logical pixels, if one shows.
    std::optional<QRect> RingArea() const;
    // The ring's width factor, and how far it reaches beyond what it goes round.
    int RingWidth() const;
    int RingOutset() const { return kFocusRingOutset * RingWidth(); }
    // After play moved or acted: the ring drawn again, and a newly focused item named.
    void AfterPlay();
    void NameFocusedItem();

    TGame& game_;
    TShell& host_;
    QWidget& window_;
    THintsAndSounds& hints_;
    const TDevicePixels& device_;
    TPartCarrier carrier_;
    TKeyboardPlay play_;
    // The ring as last drawn, in buffer pixels, grown by the ring's width.
    std::optional<TRect> ringDrawn_;
    QTimer hintEnd_;
};
