#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class KorvaneAppState;

// The capture workflow's owner. This part keeps what the shell needs of it: starting the background
// services once, and showing, hiding and registering the main window and the settings window.
class CaptureCoordinator : public QObject {
    Q_OBJECT

public:
    explicit CaptureCoordinator(KorvaneAppState& appState);

    // Runs once; later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }

    // Fronts and activates the main window, or asks the hook to open it when there is none.
    void showMainWindow();
    void hideMainWindowToMenuBar();
    void openSettings();

    void registerMainWindow(QWidget* window);
    void unregisterMainWindow(QWidget* window);
    QWidget* mainWindow() const { return m_mainWindow; }

    std::function<void()> openMainWindowHook;
    std::function<void()> openSettingsWindowHook;

private:
    KorvaneAppState& m_appState;
    QPointer<QWidget> m_mainWindow;
    bool m_started = false;
};
