// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/SettingsStore.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QSpinBox;

// The parents' settings window: an ordinary desktop dialog in the desktop's own style, apart
// from the child's painted window. It shows the settings file as it is when the window opens
// (the defaults for a file that cannot be read) and writes nothing until OK or Apply, which
// write through the settings store. A game that is running reads them at its next start.
class TParentSettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit TParentSettingsWindow(QWidget* parent = nullptr);

    // Writes what the controls show, over the file as it is at that moment, so that a folder
    // or a screen size the game noted meanwhile is kept. A file that does not hold them
    // afterwards (it could not be written, or is one the store leaves alone) is reported, and
    // false returned.
    bool ApplySettings();

    QCheckBox* PlaySounds() const { return playSounds_; }
    QCheckBox* ShowHints() const { return showHints_; }
    QCheckBox* FullScreen() const { return fullScreen_; }
    QCheckBox* ClickToCarry() const { return clickToCarry_; }
    QCheckBox* SayNameAtPickUp() const { return sayNameAtPickUp_; }
    QCheckBox* AskBeforeLost() const { return askBeforeLost_; }
    QCheckBox* KeepLastPicture() const { return keepLastPicture_; }
    QCheckBox* HidePrintButton() const { return hidePrintButton_; }
    QCheckBox* HideCloseButton() const { return hideCloseButton_; }
    QSpinBox* UndoSteps() const { return undoSteps_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

private:
    void ShowSettings(const TSettings& settings);

    QCheckBox* playSounds_ = nullptr;
    QCheckBox* showHints_ = nullptr;
    QCheckBox* fullScreen_ = nullptr;
    QCheckBox* clickToCarry_ = nullptr;
    QCheckBox* sayNameAtPickUp_ = nullptr;
    QCheckBox* askBeforeLost_ = nullptr;
    QCheckBox* keepLastPicture_ = nullptr;
    QCheckBox* hidePrintButton_ = nullptr;
    QCheckBox* hideCloseButton_ = nullptr;
    QSpinBox* undoSteps_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// `pippavanta --settings`: the window on its own, in an application of its own; returns the
// process's exit status.
int RunParentSettings(int& argc, char** argv);
