/*
 * Declares the application's top-level window, which ties together the content view, the menu bar
 * and the bridge to the capture workflow, and hands out plain pointers to them for callers that
 * need to reach those parts.
 */
#pragma once

#include "Views/FocusedWidgetTextField.h"

#include <QMainWindow>

class KorvaneAppState;
class MainMenuBar;
class MainWindowLifecycleBridge;
class MainWindowView;

// The unique main window (identifier "main"). Closing it only hides it, so it can be shown again.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{960, 640};
    static constexpr QSize defaultContentSize{1240, 820};

    explicit MainWindow(KorvaneAppState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowView* view() const { return view_; }
    MainMenuBar* mainMenuBar() const { return menuBar_; }
    MainWindowLifecycleBridge* lifecycleBridge() const { return bridge_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void wireToolbar();

    // Held by reference, so the application state has to outlive the window.
    KorvaneAppState& state_;
    MainWindowView* view_;
    MainMenuBar* menuBar_;
    MainWindowLifecycleBridge* bridge_;
    FocusedWidgetTextField focusedTextField_;
};
