#pragma once

#include "State/Settings/FolderChooser.h"

// The folder chooser of the settings store: the desktop's folder dialog.
class FileDialogFolderChooser final : public FolderChooser {
public:
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
};
