/*
 * Gives the capture workflow its screen, overlay, pins and timers, and clears our titled windows
 * out of the picture. For that, hideTitledWindows() comes first, then whenTitledWindowsGone()
 * waits for the unmaps and the repaint beneath, and at the end the windows are either restored or
 * forgotten.
 */
#pragma once

#include "Platform/Desktop/TimerSource.h"
#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/X11/X11RepaintWatcher.h"
#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/X11UnmapWatcher.h"
#include "State/Capture/CaptureDesktop.h"
#include "Views/Capture/CaptureOverlayScreenHost.h"
#include "Views/Capture/PinnedImageManager.h"
#include "Views/Capture/ScrollCaptureScreenEnvironment.h"

#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <memory>
#include <optional>

class Clipboard;

// The capture workflow's desktop in the running program: the X server's screen, the process's hot
// keys and text recogniser, the overlay windows and our own top-level windows.
class CaptureScreenDesktop final : public CaptureDesktop {
public:
    explicit CaptureScreenDesktop(Clipboard& clipboard, TimerSource& timers = TimerSource::system());
    ~CaptureScreenDesktop() override;

    CaptureOverlayHost& overlayHost() override { return overlayHost_; }
    ScreenSource& screenSource() override;
    WindowHider& ownWindows() override { return ownWindows_; }
    DisplayLayout displayLayout() override;
    GlobalHotkeyManager& hotkeys() override;
    TextRecognizer& textRecognizer() override;
    PinBoard& pins() override { return pins_; }
    // Starts a new list on each call and returns false when there was nothing to hide.
    bool hideTitledWindows() override;
    void restoreTitledWindows() override;
    void forgetTitledWindows() override;
    // May call `gone` before returning, as when nothing was hidden.
    void whenTitledWindowsGone(std::function<void()> gone) override;
    TimerSource& timers() override { return timers_; }
    std::unique_ptr<StatusTray> makeStatusTray(StatusTray::EntryProvider entries) override;
    void presentPermissionDeniedAlert() override;
    std::optional<std::uint32_t> foreignActiveWindow() override;
    ScrollCaptureEnvironment* scrollEnvironment() override { return scroll_.get(); }
    ScrollCaptureScreenEnvironment& scrollCapture() { return *scroll_; }

private:
    void whenUncoveredAreaRepainted(std::function<void()> repainted);

    TimerSource& timers_;
    // Null when no capture connection could be opened; unreadable_ is filled in just that case, so
    // screenSource() has one of the two.
    std::unique_ptr<X11ScreenSource> source_;
    std::optional<X11ScreenSource::Lease> unreadable_;  // a source that reads nothing, without an X server
    OwnWindowsHider ownWindows_;
    CaptureOverlayScreenHost overlayHost_;
    // QPointer turns null if a window is deleted while hidden, and restoring skips it.
    QList<QPointer<QWidget>> hiddenWindows_;
    std::unique_ptr<X11UnmapWatcher> hiding_;
    // Listens on the socket of hiding_, so it is declared after it and destroyed before it.
    std::unique_ptr<QSocketNotifier> hidingNotifier_;
    std::unique_ptr<X11RepaintWatcher> repaint_;
    PinnedImageManager pins_;
    // Created in the constructor body, once screenSource() has a source to return.
    std::unique_ptr<ScrollCaptureScreenEnvironment> scroll_;
};
