#pragma once

#include "Models/Capture/DisplayLayout.h"
#include "Platform/Desktop/TimerSource.h"
#include "State/Capture/StatusTray.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CaptureOverlayHost;
class PinBoard;
class ScrollCaptureEnvironment;
class GlobalHotkeyManager;
class ScreenSource;
class TextRecognizer;
class WindowHider;

// What the capture workflow needs of the desktop beyond the overlay: where pixels come from, the
// hot keys, text recognition, the application's titled windows and the permission alert. The
// views implement it over the X server; tests fake it.
class CaptureDesktop {
public:
    virtual ~CaptureDesktop() = default;

    virtual CaptureOverlayHost& overlayHost() = 0;
    virtual ScreenSource& screenSource() = 0;
    // Our own panels (pins, toast), taken off the screen for the moment of a grab.
    virtual WindowHider& ownWindows() = 0;
    // The screens and the pointer as they are now.
    virtual DisplayLayout displayLayout() = 0;
    virtual GlobalHotkeyManager& hotkeys() = 0;
    virtual TextRecognizer& textRecognizer() = 0;
    virtual PinBoard& pins() = 0;

    // Hides the visible titled windows at the normal level (main window, settings) for a capture;
    // true when one was hidden. The list is kept until restored or forgotten.
    virtual bool hideTitledWindows() = 0;
    // Shows the kept windows again, in their order, and empties the list.
    virtual void restoreTitledWindows() = 0;
    // Empties the list and leaves the windows hidden.
    virtual void forgetTitledWindows() = 0;
    // Calls `gone` once the windows hideTitledWindows just hid are off the screen, as the X server
    // reports it; late or never when it does not (the caller bounds the wait). At once where there
    // is nothing to watch.
    virtual void whenTitledWindowsGone(std::function<void()> gone) { gone(); }
    // The timers of the capture flow.
    virtual TimerSource& timers() { return TimerSource::system(); }

    // A new tray icon whose menu shows what `entries` gives when it opens.
    virtual std::unique_ptr<StatusTray> makeStatusTray(StatusTray::EntryProvider entries) = 0;

    // The window that has the keyboard now (_NET_ACTIVE_WINDOW) when another program shows it; none
    // when it is one of ours or there is none.
    virtual std::optional<std::uint32_t> foreignActiveWindow() { return std::nullopt; }

    // The modal alert for a screen that cannot be read.
    virtual void presentPermissionDeniedAlert() = 0;

    // Where scrolling captures run; none drops a region chosen for one.
    virtual ScrollCaptureEnvironment* scrollEnvironment() { return nullptr; }
};
