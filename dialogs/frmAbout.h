// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/SkinnedDialog.h"

#include <QString>

class QLabel;
class QFrame;
class QPushButton;

// The About dialog: the title lettering, the icon, the version and two links (the product's
// web site and its contact page). An address "help:PAGE" is a page of the game's own help,
// which opens once the dialog has closed; any other opens in the system's browser.
class TfrmAbout : public TSkinnedDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* owner);
    ~TfrmAbout() override;

    QPushButton* btnOk = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label5 = nullptr; // what the web site link opens; tag 0
    QLabel* Label6 = nullptr; // "Contact us"; tag 1
    QFrame* Bevel1 = nullptr;

    void btnOkClick();
    // Opens the address that belongs to the label's tag; a failure is silent. A help page
    // closes the dialog and is left for the caller to show (HelpPageToOpen).
    void Label5Click(QLabel* label);
    void Label5MouseEnter(QLabel* label);
    void Label6MouseLeave(QLabel* label);

    static QString HomepageUrl();
    static QString ContactUrl();
    // The page of the game's help that an address "help:PAGE" names; empty for any other.
    static QString HelpPageOf(const QString& address);
    // What a link to the address shows: the help's title for a help page, else the address.
    static QString LinkText(const QString& address);
    // The help page a click chose, to be shown after the dialog; empty when none was.
    const QString& HelpPageToOpen() const { return helpPageToOpen_; }

protected:
    void PlaceControlsAfterRounding() override;
    void AddDialogPictures() override;
    QPushButton* EscapeButton() const override { return btnOk; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString helpPageToOpen_;
};

// Creates the About dialog over owner, shows it modally and destroys it; then shows the help
// page a link chose, over owner.
void ShowAboutDialog(QWidget* owner);
