// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Commands.h"

#include "app/core/FruitStage.h"
#include "app/core/ParentSettings.h"
#include "app/core/SceneAssembly.h"
#include "app/core/UndoRedoButtons.h"
#include "layers/Compositor.h"
#include "platform/MessageBox.h"
#include "pointer/PointerTracker.h"

#include <algorithm>
#include <exception>

namespace {

void refresh(TGame& game, TShell& shell) {
    UpdateUndoRedoButtons(game);
    shell.Invalidate(std::nullopt);
}

bool isFruit(std::int32_t command) {
    return command >= 1 && command <= kFruitCount;
}

void DispatchCommand(TGame& game, TShell& shell, std::int32_t command, TLayer* layer) {
    TListOfLayers& active = *game.Scene.ActiveScene;
    if (!CommandAvailable(game, static_cast<TCommandId>(command))) {
        return;
    }
    if (isFruit(command)) {
        if (layer != nullptr) {
            SwitchFruit(game, shell, *layer);
        }
        return;
    }
    switch (command) {
    case cmClose:
        shell.CloseWindow();
        break;
    case cmNew:
        if (!shell.MayLosePicture(TPictureLoss::FruitOnStage)) {
            break;
        }
        active.Clear();
        active.ClearHistory();
        refresh(game, shell);
        break;
    case cmSave:
        shell.SaveToFile();
        break;
    case cmPrint:
        shell.PrintPicture();
        break;
    case cmUndo:
    case cmRedo:
        active.StepHistory(command == cmUndo ? THistoryDirection::Undo : THistoryDirection::Redo);
        refresh(game, shell);
        break;
    case cmOpen:
        if (shell.MayLosePicture(TPictureLoss::AllFruits)) {
            shell.OpenFromFile();
        }
        break;
    case cmOptions:
        shell.ShowOptions();
        break;
    case cmHelp:
        shell.ShowHelp();
        break;
    case cmAbout:
        shell.ShowAbout();
        break;
    case cmCopy:
        shell.CopyPicture();
        break;
    case cmFullScreen:
        shell.ToggleFullScreen();
        break;
    default:
        break;
    }
}

bool always(const TListOfLayers& /*active*/) {
    return true;
}
bool canUndo(const TListOfLayers& active) {
    return active.CanUndo();
}
bool canRedo(const TListOfLayers& active) {
    return active.CanRedo();
}

struct TShortcut {
    std::int32_t Key;
    // Ctrl held without Shift and Alt; otherwise any modifiers.
    bool CtrlAlone;
    TCommandId Command;
    bool (*Allowed)(const TListOfLayers& active);
};

constexpr TShortcut kShortcuts[] = {
    {vkF1, false, cmHelp, always},        {'N', true, cmNew, always},
    {'O', true, cmOpen, always},          {'P', true, cmPrint, always},
    {'S', true, cmSave, always},          {'Y', true, cmRedo, canRedo},
    {'Z', true, cmUndo, canUndo},         {'C', true, cmCopy, always},
    {vkF11, false, cmFullScreen, always}, {vkEscape, false, cmFullScreen, always},
};

} // namespace

void SwitchFruit(TGame& game, TShell& shell, TLayer& button) {
    TPictureState& pictures = game.Pictures;
    TListOfImages& store = pictures.ImageStore;

    // The hover look is flashed even for the fruit on stage, so the click is seen; only the
    // button changes, so only its area is painted.
    const TRect before{button.Left, button.Top, button.Left + button.Width, button.Top + button.Height};
    SetButtonState(&button, lsHover, store);
    shell.Invalidate(TRect{std::min(before.Left, button.Left), std::min(before.Top, button.Top),
                           std::max(before.Right, button.Left + button.Width),
                           std::max(before.Bottom, button.Top + button.Height)});
    shell.RepaintNow();
    SetButtonState(&button, lsNormal, store);
    if (button.Kind == pictures.CurrentFruit) {
        return;
    }

    PlaceFruitOnStage(game, button.Kind);
    UpdateUndoRedoButtons(game);
    ComposeBackground(game);
    shell.Invalidate(std::nullopt);
}

void RunCommand(TGame& game, TShell& shell, std::int32_t command, TLayer* layer) {
    // An error ends the command in the general error report here: let through the toolkit's
    // event delivery instead, it would skip the toolkit's own clean-up and leak.
    try {
        DispatchCommand(game, shell, command, layer);
    } catch (const std::exception& error) {
        platform::showError(error.what());
    }
}

void FormKeyDown(TGame& game, TShell& shell, TPointerTracker& pointer, std::int32_t virtualKey,
                 std::uint32_t modifiers) {
    if (virtualKey == vkEscape && !game.Window.FullScreen) {
        // Esc only leaves full screen: in the window it is no shortcut, and a part held stays held.
        return;
    }
    const bool ctrlAlone = (modifiers & kmCtrl) != 0 && (modifiers & (kmShift | kmAlt)) == 0;
    for (const TShortcut& shortcut : kShortcuts) {
        if (shortcut.Key != virtualKey || (shortcut.CtrlAlone && !ctrlAlone)) {
            continue;
        }
        // A part still held is put down first, drop rule and history included, so the
        // command (and a dialog it opens) finds the scene settled.
        pointer.Settle();
        if (shortcut.Allowed(*game.Scene.ActiveScene)) {
            RunCommand(game, shell, shortcut.Command, nullptr);
        }
    }
}

std::string FolderOfFile(const std::string& fileName) {
    // "/" counts as well: it is this system's own folder separator.
    const std::size_t last = fileName.find_last_of("\\:/");
    return last == std::string::npos ? std::string() : fileName.substr(0, last + 1);
}
