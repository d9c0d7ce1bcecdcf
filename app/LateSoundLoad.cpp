// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LateSoundLoad.h"

#include "platform/qt/PluginLibrary.h"
#include "platform/qt/SoundPlayer.h"

#include <QEvent>
#include <QWidget>

TLoadSoundAtFirstPointer::TLoadSoundAtFirstPointer(QWidget& window) : window_(window) {
    window_.installEventFilter(this);
}

bool TLoadSoundAtFirstPointer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
        window_.removeEventFilter(this);
        TSoundPlayer::OutputLibrary().LoadInBackground();
    }
    return false;
}
