// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFileDialog;

// Makes Qt's own file dialog one a child can sit at: nothing in it deletes, renames or
// moves a file or folder. Its file views get no context menu, no edit keys (F2), no Delete
// key and no drag or drop; the places list neither drags nor takes drops. Choosing a file,
// typing a name, going into folders and making a new folder (in a dialog whose New Folder
// button is on) still work, and a new folder can be named as it is made. Call it once the
// dialog uses its own widgets (DontUseNativeDialog); an Open dialog should also be
// QFileDialog::ReadOnly, which takes New Folder away as well.
void KeepFilesSafe(QFileDialog& dialog);
