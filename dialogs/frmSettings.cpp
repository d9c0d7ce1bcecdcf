// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/frmSettings.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr QSize kDesignedClientSize(294, 101);
constexpr int kLaidOutWidth = 304;
constexpr int kButtonsTop = 68;
constexpr int kButtonGap = 8;
constexpr int kBottomMargin = 12;
constexpr QPoint kSoundsPosition(24, 16);
constexpr QPoint kHintsPosition(24, 40);
constexpr QSize kButtonSize(75, 25);
constexpr QSize kSoundsSize(89, 17);
constexpr QSize kHintsSize(97, 17);

} // namespace

TfrmSettings::TfrmSettings(TSettings& settings, QWidget* owner)
    : TSkinnedDialog(owner, kDesignedClientSize), settings_(settings) {
    setObjectName(QStringLiteral("frmSettings"));
    btnOk = new QPushButton(tr("&OK"), this);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    chkSounds = new QCheckBox(tr("&Sounds"), this);
    chkShowhints = new QCheckBox(tr("Show &hints"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    chkSounds->setObjectName(QStringLiteral("chkSounds"));
    chkShowhints->setObjectName(QStringLiteral("chkShowhints"));

    btnOk->resize(kButtonSize);
    btnCancel->resize(kButtonSize);
    chkSounds->resize(kSoundsSize);
    chkShowhints->resize(kHintsSize);
    btnOk->setDefault(true);
    for (QWidget* control : {static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnCancel),
                             static_cast<QWidget*>(chkSounds), static_cast<QWidget*>(chkShowhints)}) {
        PrepareControl(control, true);
        control->setCursor(Qt::PointingHandCursor);
    }
    // The check boxes paint their own background in the dialog's colour.
    for (QCheckBox* box : {chkSounds, chkShowhints}) {
        box->setBackgroundRole(QPalette::Window);
        box->setAutoFillBackground(true);
    }
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, chkSounds);
    setTabOrder(chkSounds, chkShowhints);

    connect(btnOk, &QPushButton::clicked, this, &TfrmSettings::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::btnCancelClick);
    FormCreate();
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::LayoutControls() {
    resize(kLaidOutWidth, height());
    btnOk->move(btnOk->x(), kButtonsTop);
    btnCancel->move(btnCancel->x(), kButtonsTop);
    chkSounds->move(kSoundsPosition);
    chkShowhints->move(kHintsPosition);
    chkSounds->setChecked(settings_.PlaySounds != 0);
    chkShowhints->setChecked(settings_.ShowHints != 0);

    const int okLeft = (width() - (btnOk->width() + kButtonGap + btnCancel->width())) / 2;
    btnOk->move(okLeft, btnOk->y());
    btnCancel->move(okLeft + btnOk->width() + kButtonGap, btnCancel->y());
    resize(width(), btnOk->y() + btnOk->height() + kBottomMargin);
}

void TfrmSettings::btnOkClick() {
    settings_.PlaySounds = chkSounds->isChecked() ? 1 : 0;
    settings_.ShowHints = chkShowhints->isChecked() ? 1 : 0;
    SaveSettings(settings_);
    accept();
}

void TfrmSettings::btnCancelClick() {
    reject();
}

void ShowOptionsDialog(TSettings& settings, QWidget* owner) {
    TfrmSettings dialog(settings, owner);
    dialog.exec();
}
