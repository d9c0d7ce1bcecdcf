// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/SettingsStore.h"
#include "dialogs/SkinnedDialog.h"

class QCheckBox;
class QPushButton;

// The Options dialog: two check boxes for sounds and hints. OK copies them into the settings
// and saves all three settings; Cancel, Esc and the close button change nothing.
class TfrmSettings : public TSkinnedDialog {
    Q_OBJECT
public:
    TfrmSettings(TSettings& settings, QWidget* owner);
    ~TfrmSettings() override;

    QCheckBox* chkSounds = nullptr;
    QCheckBox* chkShowhints = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnOkClick();
    void btnCancelClick();

protected:
    void LayoutControls() override;
    QPushButton* EscapeButton() const override { return btnCancel; }

private:
    TSettings& settings_;
};

// Creates the Options dialog over owner, shows it modally and destroys it.
void ShowOptionsDialog(TSettings& settings, QWidget* owner);
