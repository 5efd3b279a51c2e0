#pragma once

#include "Models/SettingsTab.h"
#include "Views/Common/StudioButton.h"

// One tab of the settings window's tab row: the tab's symbol and title, filled with the accent
// while selected, faintly while hovered.
class SettingsTitlebarTabButton : public StudioButton {
    Q_OBJECT

public:
    explicit SettingsTitlebarTabButton(SettingsTab tab, QWidget* parent = nullptr);

    SettingsTab tab() const { return tab_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title() const;

    const SettingsTab tab_;
    bool selected_ = false;
};
