#pragma once

#include "Models/AppMode.h"
#include "Views/Common/StudioTabButton.h"

// One mode tab of the header band: the mode's icon and title; accent-filled when selected.
class TitlebarModeTabButton : public StudioTabButton {
    Q_OBJECT
public:
    explicit TitlebarModeTabButton(AppMode mode, QWidget* parent = nullptr);

    AppMode mode() const { return mode_; }

signals:
    // Only for a tab that is not selected: clicking the current mode changes nothing.
    void selectRequested(AppMode mode);

protected:
    QString title() const override;
    QString symbol() const override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTexts();

    AppMode mode_;
};
