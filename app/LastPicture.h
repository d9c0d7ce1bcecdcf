// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/core/GameState.h"
#include "app/core/Shell.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>

class QWidget;

// "Keep the picture from last time": the ten scenes are kept in the state folder
// ($XDG_STATE_HOME/Melvoria/last.mvs, ~/.local/state when unset) and opened at the next
// start. They are written by the scene file's own writer, which replaces the file whole, when
// the window closes and once the window has had no input for a moment; only when they differ
// from what the file holds. A kept file that cannot be read is reported once and left exactly
// as it is: nothing is kept for the rest of that run. A write that fails is reported once,
// and not tried again in that run. With the setting off nothing here reads or writes anything.
class TLastPicture : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSettleDelay{2000};

    // Reads the setting from the game's settings, which the window has loaded.
    TLastPicture(TGame& game, QWidget& window, std::chrono::milliseconds settle = kSettleDelay);

    // Opens the kept picture, when there is one, as the picture on the fruits.
    void OpenAtStart(TShell& shell);
    // Writes the picture now, if it is kept and changed since it was last written or opened.
    void WriteNow();

    bool Keeping() const { return keeping_; }
    // Where the picture is kept; empty when there is no state folder (no home folder).
    static std::string FilePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGame& game_;
    bool keeping_ = false;
    QTimer settle_;
    // What the file holds, as far as this run knows; nothing when it must be written anew.
    std::optional<TSceneMark> written_;
};
