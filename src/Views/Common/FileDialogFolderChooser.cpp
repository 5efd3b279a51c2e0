/*
 * Asks for one existing folder with a modal dialog that is fitted before it runs, and hands back
 * the path or nothing.
 */
#include "Views/Common/FileDialogFolderChooser.h"

#include "Views/Common/FileDialogFit.h"

#include <QFileDialog>

std::optional<QString> FileDialogFolderChooser::chooseFolder(const QString& title, const QString& startFolder) {
    QFileDialog dialog(nullptr, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    FileDialogFit::fitToContents(dialog);
    // Cancelling and accepting without a selection give the same answer, so a caller has one case
    // to handle; the check also guarantees that constFirst has an element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
