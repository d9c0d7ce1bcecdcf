// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/monkey/ModalAnswerer.h"

#include "dialogs/frmAbout.h"
#include "dialogs/frmSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

#include <array>

namespace {

constexpr int kPollMs = 5;

// Names the random Save answers choose from: some come back, so files get overwritten.
constexpr std::array kSaveNames = {"scene-a", "scene-b.mvs", "scene-c", "picture", "fruit.bmp"};
// Files Open may be pointed at besides whatever was saved: one that is not there.
constexpr const char* kMissingName = "missing.mvs";

template <typename Items> auto& PickFrom(Items& items, std::mt19937_64& random) {
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
}

} // namespace

TModalAnswerer::TModalAnswerer(QString filesFolder, std::uint64_t seed)
    : folder_(std::move(filesFolder)), random_(seed) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &TModalAnswerer::Poll);
    poll_.start();
}

int TModalAnswerer::AnswerCount() const {
    int count = 0;
    for (const auto& [what, times] : answers_) {
        count += times;
    }
    return count;
}

void TModalAnswerer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || answerQueued_) {
        return;
    }
    answerQueued_ = true;
    // The answer runs after this poll returns: an answer that opens another modal box (a
    // missing file, a file to replace) needs this timer to fire again inside that box.
    QPointer<QWidget> target(modal);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            answerQueued_ = false;
            if (target.isNull() || QApplication::activeModalWidget() != target.data()) {
                return;
            }
            // A dialog still up after its answer refused it: it is cancelled instead.
            if (target == lastAnswered_) {
                Count("refused answer cancelled");
                if (auto* dialog = qobject_cast<QDialog*>(target.data())) {
                    dialog->reject();
                } else {
                    target->close();
                }
                return;
            }
            lastAnswered_ = target;
            // A dialog kept by the game comes back on its next use: that is a new question.
            if (auto* dialog = qobject_cast<QDialog*>(target.data())) {
                connect(
                    dialog, &QDialog::finished, this, [this] { lastAnswered_ = nullptr; }, Qt::SingleShotConnection);
            }
            if (auto* fileDialog = qobject_cast<QFileDialog*>(target.data())) {
                AnswerFileDialog(*fileDialog);
            } else {
                AnswerOther(*target);
            }
        },
        Qt::QueuedConnection);
}

void TModalAnswerer::AnswerFileDialog(QFileDialog& dialog) {
    const bool saving = dialog.acceptMode() == QFileDialog::AcceptSave;
    TFileAnswer answer;
    if (!scripted_.empty()) {
        answer = scripted_.front();
        scripted_.pop_front();
    } else {
        answer.Accept = Chance(saving ? AcceptSaveOdds : AcceptOpenOdds);
        answer.Path = saving ? RandomSaveName() : RandomOpenName();
        answer.FilterIndex =
            std::uniform_int_distribution<int>(0, static_cast<int>(dialog.nameFilters().size()) - 1)(random_);
    }
    const std::string kind = saving ? "save" : "open";
    if (!answer.Accept) {
        Count(kind + " cancelled");
        static_cast<QDialog&>(dialog).reject();
        return;
    }
    Count(kind + " accepted");
    const QStringList filters = dialog.nameFilters();
    if (answer.FilterIndex >= 0 && answer.FilterIndex < filters.size()) {
        dialog.selectNameFilter(filters[answer.FilterIndex]);
        // A player's pick of a filter sends this signal; selectNameFilter does not.
        emit dialog.filterSelected(filters[answer.FilterIndex]);
    }
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setText(answer.Path);
    }
    static_cast<QDialog&>(dialog).accept();
    if (saving && dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The first filter writes a scene file; the others write pictures.
        const QString written = dialog.selectedFiles().front();
        sceneFiles_.removeAll(written);
        if (answer.FilterIndex == 0) {
            sceneFiles_.append(written);
        }
    }
}

void TModalAnswerer::AnswerOther(QWidget& modal) {
    if (auto* options = qobject_cast<TfrmSettings*>(&modal)) {
        for (QCheckBox* box : {options->chkSounds, options->chkShowhints}) {
            if (box != nullptr && Chance(0.5)) {
                box->toggle();
            }
        }
        const bool ok = Chance(0.5);
        Count(ok ? "options ok" : "options cancelled");
        (ok ? options->btnOk : options->btnCancel)->click();
    } else if (auto* about = qobject_cast<TfrmAbout*>(&modal)) {
        Count("about ok");
        about->btnOk->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(&modal); box != nullptr && !box->buttons().isEmpty()) {
        Count("message box answered");
        QList<QAbstractButton*> buttons = box->buttons();
        PickFrom(buttons, random_)->click();
    } else if (auto* print = qobject_cast<QPrintDialog*>(&modal)) {
        // Printing would need a printer; the picture to print is composed before the dialog.
        Count("print cancelled");
        print->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
        Count(std::string("other dialog cancelled: ") + modal.metaObject()->className());
        dialog->reject();
    } else {
        Count(std::string("other window closed: ") + modal.metaObject()->className());
        modal.close();
    }
}

QString TModalAnswerer::RandomSaveName() {
    return folder_ + QLatin1Char('/') + PickFrom(kSaveNames, random_);
}

QString TModalAnswerer::RandomOpenName() {
    QStringList paths = sceneFiles_;
    if (OpenAnyFile) {
        paths.clear();
        const QDir folder(folder_);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            paths.append(folder.filePath(name));
        }
    }
    paths.append(folder_ + QLatin1Char('/') + QString::fromLatin1(kMissingName));
    return PickFrom(paths, random_);
}
