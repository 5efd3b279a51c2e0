#pragma once

#include <QMainWindow>

class KorvaneAppState;
class QLabel;

// The unique main window (identifier "main"). Closing it only hides it, so it can be shown again.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{960, 640};
    static constexpr QSize defaultContentSize{1240, 820};

    explicit MainWindow(KorvaneAppState& state, QWidget* parent = nullptr);

private:
    void refreshMode();

    KorvaneAppState& m_state;
    QLabel* m_modeLabel;
};
