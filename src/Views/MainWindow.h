#pragma once

#include <QMainWindow>

class KorvaneAppState;
class MainWindowView;

// The unique main window (identifier "main"). Closing it only hides it, so it can be shown again.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{960, 640};
    static constexpr QSize defaultContentSize{1240, 820};

    explicit MainWindow(KorvaneAppState& state, QWidget* parent = nullptr);

    MainWindowView* view() const { return view_; }

private:
    KorvaneAppState& state_;
    MainWindowView* view_;
};
