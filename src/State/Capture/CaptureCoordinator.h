#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureActionKind.h"
#include "Models/Capture/CaptureOverlayAction.h"
#include "Models/Capture/CaptureOverlayMode.h"
#include "Models/Capture/CaptureOverlaySelectionOutcome.h"
#include "Models/Capture/ScreenCaptureError.h"
#include "Platform/Desktop/TimerSource.h"
#include "State/MainWindowControl.h"
#include "State/QuitProtocol.h"
#include "State/Capture/TrayMenu.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class CaptureDesktop;
class CaptureOverlayController;
class CaptureSettingsStore;
class Clipboard;
class EditorViewModel;
class ScrollCaptureSession;

// Turns every capture command (hot key, tray menu, application command) into a finished capture:
// decides whether it may run, hides our windows, freezes the screens for the overlay or captures
// directly, and routes the image to the editor, the clipboard, a file or text recognition. Owns
// the tray menu, the window control and the quit protocol beside it. Main thread only.
class CaptureCoordinator : public QObject {
    Q_OBJECT

public:
    // `showEditor` brings the editor forward for a capture opened in it.
    CaptureCoordinator(CaptureSettingsStore& settings, Clipboard& clipboard, EditorViewModel& editor,
                       std::function<void()> showEditor);
    ~CaptureCoordinator() override;

    // The desktop the captures run on; before start(). Without one no capture runs.
    void attachDesktop(CaptureDesktop& desktop);

    // Runs once; later calls do nothing.
    void start();
    bool isStarted() const { return started_; }

    // The entry of every capture command. Returns at once; a request during a capture is dropped.
    void trigger(CaptureActionKind kind);
    bool isCapturing() const { return capturing_; }

    void pinImage(const QImage& image, const std::optional<QRectF>& nearScreenRect);
    // The open pins; none without a desktop.
    int pinCount() const;
    void closeAllPins();
    // The main window and the settings window.
    MainWindowControl& windows() { return windows_; }
    // Quitting, which waits for the saves started here and for the scrolling capture's answer.
    QuitProtocol& quitProtocol() { return quit_; }

    // The one unfinished scrolling capture, if any.
    ScrollCaptureSession* scrollSession() const;

    // The longest wait for windows just hidden to leave the screen; the X server's answer normally
    // comes within milliseconds.
    std::chrono::milliseconds hiddenWindowsLimit{500};
    int windowCaptureDelayMs = 70;
    // How long the grab's screen-sized buffer is kept after the last capture or save: a run of
    // captures reuses it, an idle program gives it back.
    std::chrono::milliseconds grabBufferKeptFor{10000};

signals:
    // A capture has ended and the coordinator is ready for the next one.
    void captureFinished();
    // A capture (or the scrolling capture's long image) was written to this file.
    void captureSaved(const QString& path);

private:
    TrayMenu::Actions trayActions();
    void syncGlobalHotkeys();
    void runCaptureAction(CaptureActionKind kind);
    // Hides the titled windows when the settings ask for it, then runs `next`: once they are off
    // the screen when one was hidden, else at once.
    void hideWindowsThen(const std::function<void()>& next);
    void hiddenWindowsGone(bool gone);
    void startFrozenOverlay(CaptureOverlayMode mode);
    void runDirectCapture(const std::function<std::expected<QImage, ScreenCaptureError>()>& capture);
    void handleCaptureFailure(const ScreenCaptureError& error);
    void endCapture();

    void startScrolling(const CaptureOverlayCroppedOutcome& cropped, std::optional<CapturableWindowInfo> target);
    void handleOverlayOutcome(const CaptureOverlaySelectionOutcome& outcome,
                              const QList<CapturableWindowInfo>& windows);
    void finishDirectCapture(const QImage& image, const std::optional<QString>& appName);
    void performExplicitCaptureAction(std::optional<CaptureOverlayAction> action, const QImage& image,
                                      const std::optional<QString>& appName, const QRectF& nearScreenRect);
    void openImageInEditor(const QImage& image, const std::optional<QString>& appName,
                           const std::optional<QString>& savedPath, std::optional<bool> copied);
    // Encodes and writes on a worker thread; `done` gets the new file's path, or none on failure.
    void saveImageToDisk(const QImage& image, const std::optional<QString>& appName,
                         std::function<void(std::optional<QString>)> done);
    void performOCR(const QImage& image);
    // The toast of a failed save: with its reason when the last save knew one.
    QString saveFailedText() const;
    void showToast(const QString& message, const QString& symbol);
    void copyToClipboard(const QImage& image);

    CaptureSettingsStore& settings_;
    Clipboard& clipboard_;
    EditorViewModel& editor_;
    std::function<void()> showEditor_;
    CaptureDesktop* desktop_ = nullptr;
    std::unique_ptr<CaptureOverlayController> overlay_;
    QuitProtocol quit_;
    MainWindowControl windows_;
    TrayMenu tray_;  // after what its entries call
    QPointer<ScrollCaptureSession> scrollSession_;
    // Another program's window that had the keyboard when the last capture was accepted.
    std::optional<std::uint32_t> previousWindow_;
    bool started_ = false;
    bool capturing_ = false;
    // The capture step waiting for hidden windows to go; every answer or timeout moves the count on.
    std::function<void()> afterHiding_;
    std::unique_ptr<Timer> hidingLimit_;
    int hidingWait_ = 0;
    QTimer memoryRelease_;
    QTimer grabBufferRelease_;
    QString lastSaveFailureReason_;
};
