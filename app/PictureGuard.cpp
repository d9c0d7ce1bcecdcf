// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PictureGuard.h"

#include "app/core/SceneMark.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

bool wouldLoseSomething(const TGame& game, TPictureLoss loss) {
    if (loss == TPictureLoss::AllFruits) {
        return PictureChangedSince(game, game.SavedPicture);
    }
    const std::int32_t fruit = game.Pictures.CurrentFruit;
    return game.Scene.Scene(fruit).Front != nullptr && FruitChangedSince(game, game.SavedPicture, fruit);
}

} // namespace

bool MayLosePicture(const TGame& game, TPictureLoss loss, QWidget* parent, const std::function<bool()>& save) {
    if (game.Settings.AskBeforeLost == 0 || !wouldLoseSomething(game, loss)) {
        return true;
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("Pippavanta"), QString::fromLatin1(kKeepPictureQuestion),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    question.setInformativeText(QStringLiteral("The picture has changed since it was last saved or opened."));
    question.button(QMessageBox::Save)->setText(QStringLiteral("Save"));
    question.button(QMessageBox::Discard)->setText(QStringLiteral("Don't save"));
    question.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    question.setDefaultButton(QMessageBox::Save);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    case QMessageBox::Discard:
        return true;
    case QMessageBox::Save:
        return save();
    default:
        return false;
    }
}
