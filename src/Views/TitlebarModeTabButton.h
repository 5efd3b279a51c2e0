#pragma once

#include "Models/AppMode.h"
#include "Views/Common/StudioButton.h"

// One mode tab of the header band: the mode's icon and title; accent-filled when selected.
class TitlebarModeTabButton : public StudioButton {
    Q_OBJECT
public:
    explicit TitlebarModeTabButton(AppMode mode, QWidget* parent = nullptr);

    AppMode mode() const { return mode_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QColor foregroundColor() const;
    QColor backgroundColor() const;
    QSize sizeHint() const override;

signals:
    // Only for a tab that is not selected: clicking the current mode changes nothing.
    void selectRequested(AppMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTexts();

    AppMode mode_;
    bool selected_ = false;
};
