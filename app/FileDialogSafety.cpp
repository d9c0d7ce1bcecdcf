// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileDialogSafety.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QKeySequence>
#include <QShortcut>

void KeepFilesSafe(QFileDialog& dialog) {
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        // The file views' menu offers Rename and Delete. New Folder stays on its button.
        view->setContextMenuPolicy(Qt::NoContextMenu);
        // F2, a click on the selected name and a double click would start a rename. The
        // dialog's New Folder still opens the name of the folder it just made for editing:
        // it asks for that edit outright, past these triggers.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A name dropped on a folder is moved into it, and one dragged out can be moved by
        // whatever takes it.
        view->setDragEnabled(false);
        view->setAcceptDrops(false);
        view->setDragDropMode(QAbstractItemView::NoDragDrop);
        // The views' Delete key deletes the current file after one question; a read-only
        // dialog ignores it, a dialog that makes folders would not.
        for (QShortcut* shortcut : view->findChildren<QShortcut*>()) {
            if (shortcut->keys().contains(QKeySequence(Qt::Key_Delete))) {
                shortcut->setEnabled(false);
            }
        }
    }
}
