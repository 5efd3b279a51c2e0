#pragma once

#include "Models/AppBuildInfo.h"

#include <QWidget>

class Clipboard;
class QLabel;
class SettingsWindowState;
class StudioButton;

// The about tab: the icon, name, version and build, the source commit with a copy button, links to
// the help page and the home page, and the legal notice. It reads no settings.
class AboutSettingsTab : public QWidget {
    Q_OBJECT

public:
    AboutSettingsTab(SettingsWindowState& state, const AppBuildInfo& buildInfo, Clipboard& clipboard,
                     QWidget* parent = nullptr);

    QString versionText() const;
    QString commitText() const;
    StudioButton* copyButton() const { return copy_; }
    // Copies the commit as plain text and shows the copied mark for 1.6 s.
    void copyCommitHash();

private:
    SettingsWindowState& state_;
    AppBuildInfo buildInfo_;
    Clipboard& clipboard_;
    QLabel* version_ = nullptr;
    QLabel* commit_ = nullptr;
    StudioButton* copy_ = nullptr;
};
