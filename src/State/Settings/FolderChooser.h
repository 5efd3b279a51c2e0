#pragma once

#include <QString>

#include <optional>

// A modal folder chooser; the views implement it with a file dialog, tests with a fake.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;

    // Lets the user pick one folder (new folders may be created), starting in `startFolder`;
    // nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;
};
