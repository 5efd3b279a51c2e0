#pragma once

#include "State/Capture/ScrollCaptureEnvironment.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

class GlobalHotkeyManager;
class MemoryPressureWatcher;
class ScreenSource;
class SessionLockWatcher;
class QAction;
class QScreen;

// Scrolling captures on the X server: frames grabbed from the screen (from the target window's own
// pixels, kept apart by the server, so our panel stays out), Qt's screens, the session's lock
// and sleep signals, /proc memory figures, the process's Escape grab, the panel window and a
// message box for the questions.
class ScrollCaptureScreenEnvironment final : public QObject, public ScrollCaptureEnvironment {
public:
    // `source` answers window-list questions on the main thread; frames use a shared connection.
    ScrollCaptureScreenEnvironment(ScreenSource& source, GlobalHotkeyManager& hotkeys);
    ~ScrollCaptureScreenEnvironment() override;

    std::chrono::steady_clock::time_point now() override;
    std::int64_t physicalMemory() override;
    std::optional<Display> display(std::uint32_t displayID) override;
    std::optional<QRectF> windowFrame(std::uint32_t windowID) override;
    bool screenLocked() override;
    void activateWindow(std::uint32_t windowID) override;
    std::expected<std::unique_ptr<ScrollFrameSource>, ScreenCaptureError> openFrames(
        const CaptureRegionRecord& region, QSize size, std::optional<std::uint32_t> targetWindow) override;
    void armEscape(std::function<void()> pressed) override;
    void disarmEscape() override;
    void watch(Watchers watchers) override;
    void unwatch() override;
    std::unique_ptr<ScrollPanelSurface> makePanel(ScrollPreview& model,
                                                  std::function<void(ScrollPanelAction)> perform) override;
    int choice(const QString& message, const QStringList& buttons) override;

    // Application-wide commands (quitting) the panel carries, so their keys work while it is key.
    QList<QAction*> panelActions;

private:
    void watchScreen(QScreen* screen);

    ScreenSource& source_;
    GlobalHotkeyManager& hotkeys_;
    Watchers watchers_;
    std::unique_ptr<SessionLockWatcher> lock_;
    std::unique_ptr<MemoryPressureWatcher> memory_;
    QList<QMetaObject::Connection> screenConnections_;
    QList<QPointer<QWidget>> panels_;
    bool escapeArmed_ = false;
};
