#pragma once

#include <QObject>

#include <functional>

class KorvaneAppState;
class MainWindowPresenter;

// The capture workflow's owner. This part keeps what the shell needs of it: starting the background
// services once, and showing, hiding and registering the main window and the settings window.
class CaptureCoordinator : public QObject {
    Q_OBJECT

public:
    explicit CaptureCoordinator(KorvaneAppState& appState);

    // Runs once; later calls do nothing.
    void start();
    bool isStarted() const { return started_; }

    // Fronts and activates the main window, or asks the hook to open it when there is none.
    void showMainWindow();
    void hideMainWindowToMenuBar();
    void openSettings();

    // The presenter must unregister before it is destroyed.
    void registerMainWindow(MainWindowPresenter* window);
    void unregisterMainWindow(MainWindowPresenter* window);
    MainWindowPresenter* mainWindow() const { return mainWindow_; }

    std::function<void()> openMainWindowHook;
    std::function<void()> openSettingsWindowHook;

private:
    KorvaneAppState& appState_;
    MainWindowPresenter* mainWindow_ = nullptr;
    bool started_ = false;
};
