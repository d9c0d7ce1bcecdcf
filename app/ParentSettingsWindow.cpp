// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ParentSettingsWindow.h"

#include "dialogs/HtmlHlp.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr const char* kParentsHelpTopic = "fruits.chm::/parents.htm";

// A flag keeps the byte it was read with while its box says the same, so a stored 2 stays 2,
// as the game's own Options dialog would leave it.
std::uint8_t flagOf(const QCheckBox& box, std::uint8_t stored) {
    if (box.isChecked() == (stored != 0)) {
        return stored;
    }
    return box.isChecked() ? 1 : 0;
}

QCheckBox* addCheckBox(QVBoxLayout& layout, const QString& text) {
    auto* box = new QCheckBox(text);
    layout.addWidget(box);
    return box;
}

} // namespace

TParentSettingsWindow::TParentSettingsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Pippavanta Settings"));

    auto* play = new QGroupBox(tr("While the child plays"));
    auto* playLayout = new QVBoxLayout(play);
    playSounds_ = addCheckBox(*playLayout, tr("&Sounds: say the names of things under the pointer"));
    showHints_ = addCheckBox(*playLayout, tr("&Hints: show what a button does"));
    sayNameAtPickUp_ = addCheckBox(*playLayout, tr("Say a part's &name when it is picked up"));
    clickToCarry_ = addCheckBox(*playLayout, tr("&Click to carry: one click picks a part up, the next puts it down"));
    fullScreen_ = addCheckBox(*playLayout, tr("Start in &full screen"));

    auto* picture = new QGroupBox(tr("The child's picture"));
    auto* pictureLayout = new QVBoxLayout(picture);
    askBeforeLost_ = addCheckBox(*pictureLayout, tr("&Ask before the picture is lost"));
    keepLastPicture_ = addCheckBox(*pictureLayout, tr("&Keep the picture from last time"));
    auto* undoForm = new QFormLayout;
    undoSteps_ = new QSpinBox;
    undoSteps_->setRange(static_cast<int>(kFewestUndoSteps), static_cast<int>(kMostUndoSteps));
    undoForm->addRow(tr("&Undo steps:"), undoSteps_);
    pictureLayout->addLayout(undoForm);

    auto* toolbar = new QGroupBox(tr("The toolbar"));
    auto* toolbarLayout = new QVBoxLayout(toolbar);
    hidePrintButton_ = addCheckBox(*toolbarLayout, tr("Hide the &Print button"));
    hideCloseButton_ = addCheckBox(*toolbarLayout, tr("Hide the Cl&ose button"));

    auto* note = new QLabel(tr("A game that is running takes the new settings when it next starts."));
    note->setWordWrap(true);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                    QDialogButtonBox::Help);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        // A failed write keeps the window open, for another try or Cancel.
        if (ApplySettings()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &TParentSettingsWindow::ApplySettings);
    // F1 opens the help, as everywhere on the desktop and in the game.
    buttons_->button(QDialogButtonBox::Help)->setShortcut(QKeySequence::HelpContents);
    connect(buttons_, &QDialogButtonBox::helpRequested, this,
            [this] { HtmlHelp(this, kParentsHelpTopic, HH_DISPLAY_TOPIC, 0); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(play);
    layout->addWidget(picture);
    layout->addWidget(toolbar);
    layout->addWidget(note);
    layout->addWidget(buttons_);

    // Only read: a damaged file is shown as the defaults and stays as it is until OK or Apply.
    TSettings settings;
    LoadSettings(settings);
    ShowSettings(settings);
}

void TParentSettingsWindow::ShowSettings(const TSettings& settings) {
    playSounds_->setChecked(settings.PlaySounds != 0);
    showHints_->setChecked(settings.ShowHints != 0);
    fullScreen_->setChecked(settings.FullScreen != 0);
    clickToCarry_->setChecked(settings.ClickToCarry != 0);
    sayNameAtPickUp_->setChecked(settings.SayNameAtPickUp != 0);
    askBeforeLost_->setChecked(settings.AskBeforeLost != 0);
    keepLastPicture_->setChecked(settings.KeepLastPicture != 0);
    hidePrintButton_->setChecked(settings.HidePrintButton != 0);
    hideCloseButton_->setChecked(settings.HideCloseButton != 0);
    undoSteps_->setValue(static_cast<int>(settings.UndoSteps));
}

bool TParentSettingsWindow::ApplySettings() {
    TSettings settings;
    LoadSettings(settings);
    settings.PlaySounds = flagOf(*playSounds_, settings.PlaySounds);
    settings.ShowHints = flagOf(*showHints_, settings.ShowHints);
    settings.FullScreen = flagOf(*fullScreen_, settings.FullScreen);
    settings.ClickToCarry = flagOf(*clickToCarry_, settings.ClickToCarry);
    settings.SayNameAtPickUp = flagOf(*sayNameAtPickUp_, settings.SayNameAtPickUp);
    settings.AskBeforeLost = flagOf(*askBeforeLost_, settings.AskBeforeLost);
    settings.KeepLastPicture = flagOf(*keepLastPicture_, settings.KeepLastPicture);
    settings.HidePrintButton = flagOf(*hidePrintButton_, settings.HidePrintButton);
    settings.HideCloseButton = flagOf(*hideCloseButton_, settings.HideCloseButton);
    settings.UndoSteps = static_cast<std::uint32_t>(undoSteps_->value());
    // The store says nothing when it cannot write (the game plays on without it); the parent
    // who pressed OK or Apply is told.
    if (!SaveSettings(settings)) {
        platform::showError("The settings could not be saved in " + SettingsFilePath() + ".");
        return false;
    }
    return true;
}

int RunParentSettings(int& argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pippavanta"));
    platform::QtMessageSink messages;
    platform::setMessageSink(&messages);
    TParentSettingsWindow window;
    // Modal to no other window: exec() alone would make it modal to the whole program and
    // leave the help it opens shown but deaf to the mouse and the keys.
    window.setWindowModality(Qt::WindowModal);
    window.exec();
    platform::setMessageSink(nullptr);
    return 0;
}
