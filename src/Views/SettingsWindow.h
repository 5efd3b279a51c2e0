#pragma once

#include <QWidget>

// The settings scene's window: a fixed-size window whose content area is 540 × 580.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{540, 580};

    explicit SettingsWindow(QWidget* parent = nullptr);
};
