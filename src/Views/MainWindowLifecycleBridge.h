#pragma once

#include "State/MainWindowPresenter.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class KorvaneAppState;
class QWidget;

// Ties the main window to the capture workflow, which shows and hides it through this bridge, and
// takes over its close button: a close by the user first copies the current output when asked to,
// then hides the window to the tray when the application keeps running there; otherwise the normal
// close proceeds.
class MainWindowLifecycleBridge : public QObject, public MainWindowPresenter {
    Q_OBJECT
public:
    MainWindowLifecycleBridge(KorvaneAppState& appState, QWidget* window);
    ~MainWindowLifecycleBridge() override;

    // The image to copy on close (only when "copy on close" is on and the mode has output).
    std::function<std::optional<QImage>()> outputForClose;
    // Whether the application stays in the tray (read at the moment of each close); the
    // setting by default.
    std::function<bool()> keepRunningInMenuBar;

    void attach(QWidget* window);
    void detach();
    QWidget* attachedWindow() const { return window_; }

    // Returns true when the close was taken over (the window must not close).
    bool handleCloseButton();

    void present() override;
    void hideToTray() override;
    void activate() override;
    bool isActiveAndVisible() const override;
    bool isVisible() const override;
    void close() override;
    std::optional<QImage> renderOutputForClose() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KorvaneAppState& appState_;
    QPointer<QWidget> window_;
};
