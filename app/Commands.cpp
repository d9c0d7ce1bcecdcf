// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Commands.h"

#include "app/FileCommands.h"
#include "app/FruitStage.h"
#include "app/GameApplication.h"
#include "app/MainForm.h"
#include "app/PictureExport.h"
#include "app/SceneAssembly.h"
#include "app/UndoRedoButtons.h"
#include "dialogs/HtmlHlp.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmSettings.h"
#include "graphics/Compositor.h"

#include <exception>

namespace {

constexpr std::int32_t kUndoDirection = 1;
constexpr std::int32_t kRedoDirection = 2;

void refresh(TMainForm& form) {
    UpdateUndoRedoButtons(form.Game());
    form.MarkDirty(std::nullopt);
}

bool isFruit(std::int32_t command) {
    return command >= 1 && command <= kFruitCount;
}

} // namespace

void SwitchFruit(TMainForm& form, TLayer& button) {
    TGame& game = form.Game();
    TPictureState& pictures = game.Pictures;
    TListOfImages& store = pictures.ImageStore;

    // The hover look is flashed even for the fruit on stage, so the click is seen.
    SetButtonState(&button, lsHover, store);
    form.MarkDirty(std::nullopt);
    form.RepaintNow();
    SetButtonState(&button, lsNormal, store);
    if (button.Kind == pictures.CurrentFruit) {
        return;
    }

    PlaceFruitOnStage(game, button.Kind);
    UpdateUndoRedoButtons(game);
    ComposeBackground(game);
    form.MarkDirty(std::nullopt);
}

namespace {

void DispatchCommand(TMainForm& form, std::int32_t command, TLayer* layer) {
    TGame& game = form.Game();
    TListOfLayers& active = *game.Scene.ActiveScene;
    if (isFruit(command)) {
        if (layer != nullptr) {
            SwitchFruit(form, *layer);
        }
        return;
    }
    switch (command) {
    case cmClose:
        form.close();
        break;
    case cmNew:
        active.Clear();
        active.ClearHistory();
        refresh(form);
        break;
    case cmSave:
        SaveCommand(game, form);
        break;
    case cmPrint:
        PrintCommand(game, form);
        break;
    case cmUndo:
    case cmRedo:
        active.StepHistory(command == cmUndo ? kUndoDirection : kRedoDirection);
        refresh(form);
        break;
    case cmOpen:
        OpenCommand(game, form);
        break;
    case cmOptions:
        ShowOptionsDialog(game.Settings, &form);
        break;
    case cmHelp:
        HtmlHelp(&form, kHelpTopic, HH_DISPLAY_TOPIC, 0);
        break;
    case cmAbout:
        ShowAboutDialog(&form);
        break;
    case cmCopy:
        CopyPictureToClipboard(game);
        break;
    default:
        break;
    }
}

} // namespace

void RunCommand(TMainForm& form, std::int32_t command, TLayer* layer) {
    // An error ends the command in the general error report here: let through the toolkit's
    // event delivery instead, it would skip the toolkit's own clean-up and leak.
    try {
        DispatchCommand(form, command, layer);
    } catch (const std::exception& error) {
        ReportUnhandledError(error.what());
    }
}

void HandleShortcut(TMainForm& form, int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F1) {
        RunCommand(form, cmHelp, nullptr);
    }
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::ShiftModifier) ||
        modifiers.testFlag(Qt::AltModifier)) {
        return;
    }
    const TListOfLayers& active = *form.Game().Scene.ActiveScene;
    switch (key) {
    case Qt::Key_C:
        RunCommand(form, cmCopy, nullptr);
        break;
    case Qt::Key_N:
        RunCommand(form, cmNew, nullptr);
        break;
    case Qt::Key_O:
        RunCommand(form, cmOpen, nullptr);
        break;
    case Qt::Key_P:
        RunCommand(form, cmPrint, nullptr);
        break;
    case Qt::Key_S:
        RunCommand(form, cmSave, nullptr);
        break;
    case Qt::Key_Y:
        if (active.CanRedo()) {
            RunCommand(form, cmRedo, nullptr);
        }
        break;
    case Qt::Key_Z:
        if (active.CanUndo()) {
            RunCommand(form, cmUndo, nullptr);
        }
        break;
    default:
        break;
    }
}

std::string FolderOfFile(const std::string& fileName) {
    // "/" counts as well: it is this system's own folder separator.
    const std::size_t last = fileName.find_last_of("\\:/");
    return last == std::string::npos ? std::string() : fileName.substr(0, last + 1);
}
