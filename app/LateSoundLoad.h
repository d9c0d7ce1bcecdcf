// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Starts loading the sound library on a worker when the pointer first comes over the window:
// nothing is said before the pointer has rested on a part for a while, and by then the
// library is there, so a game left alone does not hold it.
class TLoadSoundAtFirstPointer : public QObject {
public:
    explicit TLoadSoundAtFirstPointer(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};
