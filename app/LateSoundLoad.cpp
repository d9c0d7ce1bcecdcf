// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LateSoundLoad.h"

#include "platform/qt/PluginLibrary.h"
#include "platform/qt/SoundPlayer.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

TLoadSoundAtFirstPointer::TLoadSoundAtFirstPointer(QWidget& window) : window_(window) {
    window_.installEventFilter(this);
}

bool TLoadSoundAtFirstPointer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) {
        return false;
    }
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // Queued, so it runs after this paint has reached the screen. The start's freed memory
        // (an early build thrown away for a small screen, the inflated files) stays with the
        // threads that allocated it unless handed back.
        QTimer::singleShot(0, this, [] { malloc_trim(0); });
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        window_.removeEventFilter(this);
        TSoundPlayer::OutputLibrary().LoadInBackground();
    }
    return false;
}
