// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class TMainForm;

// What the start leaves until its first frame is on the screen, done as soon as it is: the
// buttons' hover and pressed looks loaded, the grab hand made ready, the stage's decorations
// drawn into the backdrop (their pictures freed), and the memory the start freed handed back
// to the system. Queued after the first paint, so the frame reaches the screen first; a drag
// starts long after. Made by the program entry beside the window, before the window is shown.
class TAfterFirstFrame : public QObject {
public:
    explicit TAfterFirstFrame(TMainForm& form);

private:
    void Run();

    TMainForm& form_;
};
