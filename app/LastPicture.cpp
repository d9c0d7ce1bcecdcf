// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LastPicture.h"

#include "app/FileCommands.h"
#include "app/core/UndoRedoButtons.h"
#include "dialogs/UserFolder.h"
#include "layers/SceneFile.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Whether anything at all is there, a dangling link too: what is there is left alone.
bool somethingAt(const std::string& path) {
    // A path that cannot even be looked at counts as something there.
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool changesThePicture(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string TLastPicture::FilePath() {
    return GameFileIn("XDG_STATE_HOME", ".local/state", "last.mvs").toStdString();
}

TLastPicture::TLastPicture(TGame& game, QWidget& window, std::chrono::milliseconds settle)
    : game_(game), keeping_(game.Settings.KeepLastPicture != 0 && !FilePath().empty()) {
    if (!keeping_) {
        return;
    }
    settle_.setSingleShot(true);
    settle_.setInterval(settle);
    connect(&settle_, &QTimer::timeout, this, [this] {
        // Not in the middle of a drag: the write would hold the part still for a moment, and
        // the drop is a change of its own.
        if (game_.Pointer.PressedLayer != nullptr) {
            settle_.start();
            return;
        }
        WriteNow();
    });
    window.installEventFilter(this);
}

void TLastPicture::OpenAtStart(TShell& shell) {
    if (!keeping_) {
        return;
    }
    const std::string path = FilePath();
    if (!somethingAt(path)) {
        // Nothing kept yet: the empty fruits are what the file would hold.
        written_ = MarkScenes(game_);
        return;
    }
    // The kept picture was written by no Save: before New or Open throw it away it counts as
    // changed, as it did when the game closed, and the parent is asked when that is wanted.
    const TSceneMark lastSaved = game_.SavedPicture;
    bool opened = false;
    try {
        opened = LoadSceneFile(game_, path);
    } catch (const std::exception& error) {
        // Damaged data: reported as Open reports it; the scenes were not touched.
        platform::showError(error.what());
    }
    if (!opened) {
        // The file stays as it is, for a grown-up to look at; this run keeps nothing.
        keeping_ = false;
        return;
    }
    game_.SavedPicture = lastSaved;
    written_ = MarkScenes(game_);
    UpdateUndoRedoButtons(game_);
    shell.Invalidate(std::nullopt);
}

void TLastPicture::WriteNow() {
    if (!keeping_) {
        return;
    }
    const TSceneMark shown = MarkScenes(game_);
    if (written_ && *written_ == shown) {
        return;
    }
    const QString path = QString::fromStdString(FilePath());
    const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) &&
                         SaveScenes(path.toStdString(), game_.Scene.SceneLayers, game_.Pictures.ImageStore,
                                    game_.Pictures.FirstPaletteImage);
    if (!written) {
        // SaveScenes has shown its message; a folder that cannot be made gets the same one.
        if (!QFileInfo(path).absoluteDir().exists()) {
            platform::showError("Can't create the file");
        }
        keeping_ = false;
        return;
    }
    written_ = shown;
}

bool TLastPicture::eventFilter(QObject* watched, QEvent* event) {
    if (keeping_) {
        if (event->type() == QEvent::Close) {
            WriteNow();
        } else if (changesThePicture(*event)) {
            settle_.start();
        }
    }
    return QObject::eventFilter(watched, event);
}
