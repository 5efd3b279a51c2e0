#pragma once

class QFileDialog;

// Qt's widget file dialog opens small: its size and date columns were cut to "1,…". Sizes a dialog
// wide enough for them, within its screen, with the columns as wide as their contents.
namespace FileDialogFit {

void fitToContents(QFileDialog& dialog);

}  // namespace FileDialogFit
