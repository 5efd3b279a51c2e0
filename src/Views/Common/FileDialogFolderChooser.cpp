#include "Views/Common/FileDialogFolderChooser.h"

#include <QFileDialog>

std::optional<QString> FileDialogFolderChooser::chooseFolder(const QString& title, const QString& startFolder) {
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, title, startFolder);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}
