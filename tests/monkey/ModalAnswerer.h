// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>

class QFileDialog;
class QWidget;

// Answers every modal dialog the game opens, so a run that presses Save, Open, Print,
// Options or About goes on by itself. A poll timer runs inside the dialog's own event loop.
// Scripted answers are used first, in order; without one, file dialogs are accepted or
// cancelled at random, with names inside the files folder, and the other dialogs are
// closed through one of their own buttons.
class TModalAnswerer : public QObject {
public:
    struct TFileAnswer {
        bool Accept = false;
        // An absolute path, typed into the name field.
        QString Path;
        // The 0-based filter chosen before accepting.
        int FilterIndex = 0;
    };

    TModalAnswerer(QString filesFolder, std::uint64_t seed);

    // The next file dialog gets this answer.
    void Script(TFileAnswer answer) { scripted_.push_back(std::move(answer)); }
    // How often each kind of dialog was answered which way, e.g. "save accepted".
    const std::map<std::string, int>& Answers() const { return answers_; }
    int AnswerCount() const;

    // Odds of accepting a file dialog that has no scripted answer.
    double AcceptSaveOdds = 0.5;
    double AcceptOpenOdds = 0.6;
    // Whether a random Open may pick any file of the folder, exported pictures included, or
    // only the scene files saved there (and one that is missing).
    bool OpenAnyFile = false;

private:
    void Poll();
    void AnswerFileDialog(QFileDialog& dialog);
    void AnswerOther(QWidget& modal);
    bool Chance(double odds) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < odds; }
    QString RandomSaveName();
    QString RandomOpenName();
    void Count(const std::string& what) { ++answers_[what]; }

    QString folder_;
    std::mt19937_64 random_;
    QTimer poll_;
    QPointer<QWidget> lastAnswered_;
    bool answerQueued_ = false;
    std::deque<TFileAnswer> scripted_;
    // The files of the folder last saved as scene files.
    QStringList sceneFiles_;
    std::map<std::string, int> answers_;
};
