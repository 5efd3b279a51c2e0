#pragma once

#include "Models/CapturableWindowInfo.h"
#include "Models/CaptureActionKind.h"
#include "Models/CaptureOverlayAction.h"
#include "Models/CaptureOverlayMode.h"
#include "Models/CaptureOverlaySelectionOutcome.h"
#include "Models/ScreenCaptureError.h"
#include "Models/SettingsTab.h"
#include "State/KeyWindowKind.h"
#include "State/TerminationReply.h"

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class CaptureDesktop;
class StatusTray;
struct TrayMenuEntry;
class CaptureOverlayController;
class KorvaneAppState;
class MainWindowPresenter;
class ScrollCaptureSession;

// Turns every capture command (hot key, tray menu, application command) into a finished capture:
// decides whether it may run, hides our windows, freezes the screens for the overlay or captures
// directly, and routes the image to the editor, the clipboard, a file or text recognition. Also
// shows, hides and registers the main window and the settings window. Main thread only.
class CaptureCoordinator : public QObject {
    Q_OBJECT

public:
    explicit CaptureCoordinator(KorvaneAppState& appState);
    ~CaptureCoordinator() override;

    // The desktop the captures run on; before start(). Without one no capture runs.
    void attachDesktop(CaptureDesktop& desktop);

    // Runs once; later calls do nothing.
    void start();
    bool isStarted() const { return started_; }

    // The entry of every capture command. Returns at once; a request during a capture is dropped.
    void trigger(CaptureActionKind kind);
    bool isCapturing() const { return capturing_; }

    // Fronts and activates the main window, or asks the hook to open it when there is none.
    void showMainWindow();
    void hideMainWindowToMenuBar();
    // Opens the settings at `tab`; without one, at the last tab unless that was the about page.
    void openSettings(std::optional<SettingsTab> tab = std::nullopt);
    // Ctrl+W / Ctrl+Q in the main window: copies the output on close when asked (not for quit),
    // then hides to the tray when the application keeps running there; otherwise closes the
    // window or quits.
    void handleMainWindowCloseOrQuitShortcut(bool isQuitCommand);
    // The close-window command: our panels and result windows close themselves through
    // `closeKeyWindow`; the main window (or none) is handled as Ctrl+W.
    void closeActiveWindowFromMenu(KeyWindowKind keyWindow, const std::function<void()>& closeKeyWindow);
    // The main window's pin command acts only for a shown main window, not while a pinned image
    // or another panel of ours has the focus.
    bool canTriggerMainWindowPin(KeyWindowKind keyWindow) const;
    void pinImage(const QImage& image, const std::optional<QRectF>& nearScreenRect);
    // The open pins; none without a desktop.
    int pinCount() const;
    void closeAllPins();
    // Quits whatever the tray setting says.
    void quitAppCompletely();
    bool isExplicitQuitRequested = false;

    // Qt has no "answer later" reply, so the coordinator waits for it.
    using TerminationReply = ::TerminationReply;
    using LaterAnswer = std::function<void(bool quit)>;
    // The one way out: asks the scrolling capture, waits for its answer and for every save under
    // way, then quits through `quitApplication`. A request while one is waiting joins it.
    void terminate();
    // The same question for the end of the desktop session, answered before returning (events
    // keep running meanwhile); false when the user chose to keep running.
    bool answerSessionEnd();
    // The scrolling capture's answer to a termination; without a session, now.
    TerminationReply scrollTerminationReply(LaterAnswer answerLater);
    // Answers for an unfinished scrolling capture; `answerLater` is called once after `later`.
    std::function<TerminationReply(LaterAnswer answerLater)> scrollTerminationHook;
    std::function<void()> quitApplication = [] { QCoreApplication::quit(); };

    // The tray menu as it reads now, in its order.
    QList<TrayMenuEntry> trayMenuEntries() const;
    bool hasStatusTray() const { return statusTray_ != nullptr; }

    // The presenter must unregister before it is destroyed.
    void registerMainWindow(MainWindowPresenter* window);
    void unregisterMainWindow(MainWindowPresenter* window);
    MainWindowPresenter* mainWindow() const { return mainWindow_; }

    std::function<void()> openMainWindowHook;
    std::function<void()> openSettingsWindowHook;
    // The one unfinished scrolling capture, if any.
    ScrollCaptureSession* scrollSession() const;

    // Waits before a grab, so windows just hidden are off the screen (tests shorten them).
    int hiddenWindowsSettleMs = 140;
    int windowCaptureDelayMs = 70;

signals:
    // A capture has ended and the coordinator is ready for the next one.
    void captureFinished();

private:
    void syncGlobalHotkeys();
    void syncStatusTray(bool enabled);
    void runCaptureAction(CaptureActionKind kind);
    // Hides the titled windows when the settings ask for it, then runs `next` (after a short wait
    // when a window was hidden).
    void hideWindowsThen(const std::function<void()>& next);
    void startFrozenOverlay(CaptureOverlayMode mode);
    void runDirectCapture(const std::function<std::expected<QImage, ScreenCaptureError>()>& capture);
    void handleCaptureFailure(const ScreenCaptureError& error);
    void toggleMainWindowVisibility();
    void endCapture();
    // Asks once and calls every waiter with the outcome, after the saves under way are written.
    void decideTermination(std::function<void(bool quit)> decided);
    void settleTermination(bool quit);
    void saveFinished();

    void startScrolling(const CaptureOverlayCroppedOutcome& cropped, std::optional<CapturableWindowInfo> target);
    void handleOverlayOutcome(const CaptureOverlaySelectionOutcome& outcome, const QList<CapturableWindowInfo>& windows);
    void finishDirectCapture(const QImage& image, const std::optional<QString>& appName);
    void performExplicitCaptureAction(std::optional<CaptureOverlayAction> action, const QImage& image,
                                      const std::optional<QString>& appName, const QRectF& nearScreenRect);
    void openImageInEditor(const QImage& image, const std::optional<QString>& appName,
                           const std::optional<QString>& savedPath, std::optional<bool> copied);
    // Encodes and writes on a worker thread; `done` gets the new file's path, or none on failure.
    void saveImageToDisk(const QImage& image, const std::optional<QString>& appName,
                         std::function<void(std::optional<QString>)> done);
    void performOCR(const QImage& image);
    void showToast(const QString& message, const QString& symbol);
    void copyToClipboard(const QImage& image);

    KorvaneAppState& appState_;
    CaptureDesktop* desktop_ = nullptr;
    std::unique_ptr<CaptureOverlayController> overlay_;
    std::unique_ptr<StatusTray> statusTray_;
    MainWindowPresenter* mainWindow_ = nullptr;
    QPointer<ScrollCaptureSession> scrollSession_;
    bool started_ = false;
    bool capturing_ = false;
    int pendingSaves_ = 0;
    bool terminationAsked_ = false;       // the scrolling capture's answer is awaited
    std::optional<bool> terminationDecision_;  // decided, waiting for the saves
    QList<std::function<void(bool)>> terminationWaiters_;
};
