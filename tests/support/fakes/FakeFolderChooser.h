#pragma once

#include "State/Settings/FolderChooser.h"

// A folder chooser that gives a set answer (none: cancelled) and remembers how it was opened.
class FakeFolderChooser final : public FolderChooser {
public:
    std::optional<QString> answer;
    QString title;
    QString startFolder;
    int calls = 0;

    std::optional<QString> chooseFolder(const QString& shownTitle, const QString& start) override {
        ++calls;
        title = shownTitle;
        startFolder = start;
        return answer;
    }
};
