// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileCommands.h"

#include "app/FileDialogSafety.h"
#include "app/PictureExport.h"
#include "app/PrintPicture.h"
#include "app/core/Commands.h"
#include "app/core/UndoRedoButtons.h"
#include "layers/SceneFile.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

struct TFilterEntry {
    QString Description;
    QString Pattern;
};

// "description|pattern|..." as pairs.
QList<TFilterEntry> ParseFilter(const char* filter) {
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QList<TFilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries.append({parts[i], parts[i + 1]});
    }
    return entries;
}

// Qt wants "description (pattern)"; the dialog hides the parenthesis again, so the player
// sees the descriptions alone.
QStringList QtNameFilters(const QList<TFilterEntry>& entries) {
    QStringList filters;
    for (const TFilterEntry& entry : entries) {
        filters.append(entry.Description + QStringLiteral(" (") + entry.Pattern + QLatin1Char(')'));
    }
    return filters;
}

// "*.bmp" gives "bmp".
QString SuffixOf(const TFilterEntry& entry) {
    return QFileInfo(entry.Pattern).suffix();
}

// The 1-based number of a filter of the dialog. With the details hidden, Qt may report the
// filter as the player saw it, without its pattern.
std::int32_t FilterNumber(const QString& filter, const QFileDialog& dialog, const QList<TFilterEntry>& entries) {
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size() && i < entries.size(); ++i) {
        if (filter == filters[i] || filter == entries[i].Description) {
            return static_cast<std::int32_t>(i + 1);
        }
    }
    return 0;
}

// The folder the dialogs start in. Until a folder was remembered, the settings hold the
// folder the game was started from, which may be anywhere (a source tree, a system folder):
// the user's pictures folder, or else the home folder, is where a parent looks first.
QString InitialFolder(const TGame& game) {
    const std::string& last = game.Settings.LastDirectory;
    if (!last.empty() && last != game.Window.StartDirectory) {
        return QString::fromStdString(last);
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The window's Save or Open dialog, made the first time it is needed and kept for the
// window's lifetime: the dialog then remembers its filter and name between uses as a
// player expects, and the toolkit's dialog is built once instead of on every use.
QFileDialog& FileDialogOf(QFileDialog*& kept, QWidget* owner, const TGame& game, const QList<TFilterEntry>& entries,
                          QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode) {
    if (kept == nullptr) {
        auto* made = new QFileDialog(owner);
        made->setAcceptMode(acceptMode);
        made->setFileMode(fileMode);
        // Qt's own dialog everywhere: it looks the same on every desktop and tests can drive it.
        made->setOption(QFileDialog::DontUseNativeDialog);
        made->setOption(QFileDialog::HideNameFilterDetails);
        // Nothing in the dialogs may delete, rename or move a file. Open changes nothing on
        // the disk; Save keeps its New Folder button, which destroys nothing.
        made->setOption(QFileDialog::ReadOnly, acceptMode == QFileDialog::AcceptOpen);
        KeepFilesSafe(*made);
        made->setNameFilters(QtNameFilters(entries));
        if (acceptMode == QFileDialog::AcceptSave) {
            made->selectFile(QString::fromLatin1(kSaveDialogFileName));
        }
        // A name typed without an extension gets the one of the chosen filter.
        made->setDefaultSuffix(SuffixOf(entries.front()));
        QObject::connect(made, &QFileDialog::filterSelected, made, [made, entries](const QString& filter) {
            const std::int32_t number = FilterNumber(filter, *made, entries);
            if (number > 0) {
                made->setDefaultSuffix(SuffixOf(entries[number - 1]));
            }
        });
        kept = made;
    }
    QFileDialog& dialog = *kept;
    // Both dialogs start in the folder last used by either of them.
    dialog.setDirectory(InitialFolder(game));
    return dialog;
}

// Shows the dialog modally; the file the player chose, or nothing when it was cancelled.
std::optional<std::string> ChosenFile(QFileDialog& dialog) {
    const int result = dialog.exec();
    // The name field's completion list can outlive a dialog accepted with Return; it would
    // stay over the stage while the dialog waits for its next use.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        completer->popup()->hide();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().front();
    // The next use offers the same name, in the folder it was chosen from.
    dialog.selectFile(QFileInfo(chosen).fileName());
    return chosen.toStdString();
}

void RememberFolder(TGame& game, const std::string& fileName) {
    game.Settings.LastDirectory = FolderOfFile(fileName);
    SaveSettings(game.Settings);
}

std::int32_t PaletteImageCount(const TGame& game) {
    const TPictureState& pictures = game.Pictures;
    // The palette pictures are the last ones start-up loads, one per palette record.
    return pictures.FirstPaletteImage < 0 ? 0 : pictures.ImageStore.Count() - pictures.FirstPaletteImage;
}

void RefreshAfterLoad(TGame& game, TShell& shell) {
    UpdateUndoRedoButtons(game);
    shell.Invalidate(std::nullopt);
}

} // namespace

bool SaveAs(TGame& game, const std::string& fileName, std::int32_t fileType) {
    switch (fileType) {
    case ftSceneFile:
        if (!SaveScenes(fileName, game.Scene.SceneLayers, game.Pictures.ImageStore, game.Pictures.FirstPaletteImage)) {
            return false;
        }
        game.SavedPicture = MarkScenes(game);
        return true;
    case ftWholePicture:
        return ExportPicture(game, fileName);
    case ftFruitOnly:
        return ExportFruit(game, fileName);
    case ftWholePicturePng:
        return ExportPicture(game, fileName, TPictureFormat::Png);
    default:
        return false;
    }
}

bool LoadSceneFile(TGame& game, const std::string& fileName) {
    if (!LoadScenes(fileName, game.Scene.SceneLayers, game.Pictures.ImageStore, game.Pictures.FirstPaletteImage,
                    PaletteImageCount(game))) {
        return false;
    }
    game.SavedPicture = MarkScenes(game);
    return true;
}

std::int32_t SaveCommand(TGame& game, TFileDialogs& dialogs) {
    const QList<TFilterEntry> entries = ParseFilter(kSaveDialogFilter);
    QFileDialog& SaveImageDlg =
        FileDialogOf(dialogs.SaveImageDlg, dialogs.Owner, game, entries, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    const std::optional<std::string> fileName = ChosenFile(SaveImageDlg);
    if (!fileName) {
        return 0;
    }
    const std::int32_t fileType = FilterNumber(SaveImageDlg.selectedNameFilter(), SaveImageDlg, entries);
    const bool written = SaveAs(game, *fileName, fileType);
    RememberFolder(game, *fileName);
    return written ? fileType : 0;
}

void OpenCommand(TGame& game, TFileDialogs& dialogs, TShell& shell) {
    const QList<TFilterEntry> entries = ParseFilter(kOpenDialogFilter);
    QFileDialog& OpenImageDlg = FileDialogOf(dialogs.OpenImageDlg, dialogs.Owner, game, entries,
                                             QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    const std::optional<std::string> fileName = ChosenFile(OpenImageDlg);
    if (!fileName) {
        return;
    }
    // Damaged compressed data throws here and the general error report ends the command.
    LoadSceneFile(game, *fileName);
    RefreshAfterLoad(game, shell);
    // The help file is found by its plain name in the start folder.
    QDir::setCurrent(QString::fromStdString(game.Window.StartDirectory));
    RememberFolder(game, *fileName);
}

void OpenSceneFileAtStart(TGame& game, TShell& shell, const std::string& fileName) {
    // Made absolute, so the folder remembered for the dialogs is a real one. The name stays the
    // bytes it was given: a round trip through a QString would lose those that are not UTF-8.
    std::error_code error;
    const std::filesystem::path absolutePath = std::filesystem::absolute(fileName, error).lexically_normal();
    const std::string absolute = error ? fileName : absolutePath.string();
    LoadSceneFile(game, absolute);
    RefreshAfterLoad(game, shell);
    RememberFolder(game, absolute);
}

void PrintCommand(TGame& game, TFileDialogs& dialogs) {
    PrintPicture(game, dialogs.Owner, dialogs.Image1);
}
