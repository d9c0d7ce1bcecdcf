// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/SkinnedDialog.h"

#include <QString>

class QLabel;
class QFrame;
class QPushButton;

// The About dialog: the title lettering, the icon, the version and two links (the product's
// web site and its contact page) that open in the system's browser.
class TfrmAbout : public TSkinnedDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* owner);
    ~TfrmAbout() override;

    QPushButton* btnOk = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label5 = nullptr; // the web site address; tag 0
    QLabel* Label6 = nullptr; // "Contact us"; tag 1
    QFrame* Bevel1 = nullptr;

    void btnOkClick();
    // Opens the address that belongs to the label's tag; a failure is silent.
    void Label5Click(QLabel* label);
    void Label5MouseEnter(QLabel* label);
    void Label6MouseLeave(QLabel* label);

    static QString HomepageUrl();
    static QString ContactUrl();

protected:
    void PlaceControlsAfterRounding() override;
    void AddDialogPictures() override;
    QPushButton* EscapeButton() const override { return btnOk; }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Creates the About dialog over owner, shows it modally and destroys it.
void ShowAboutDialog(QWidget* owner);
