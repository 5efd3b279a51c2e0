/*
 * Declares a tab button whose tab is fixed at construction; the title and symbol are derived from
 * it whenever they are asked for.
 */
#pragma once

#include "Models/Settings/SettingsTab.h"
#include "Views/Common/StudioTabButton.h"

// One tab of the settings window's tab row.
class SettingsTitlebarTabButton : public StudioTabButton {
    Q_OBJECT

public:
    explicit SettingsTitlebarTabButton(SettingsTab tab, QWidget* parent = nullptr);

    SettingsTab tab() const { return tab_; }

protected:
    QString title() const override;
    QString symbol() const override;

private:
    const SettingsTab tab_;
};
