/*
 * Plays both the desktop and the overlay host in one object, so tests read what the capture code
 * did from a single place. The parts it hands out are its own public fields, which a test can
 * script before a capture and inspect afterwards. Callbacks that real input would trigger, such as
 * the Escape handler, the tray entries and a held-back hiding answer, are stored for the test to
 * call itself. Surfaces, countdowns and trays go to the caller as unique pointers; apart from the
 * tray, they keep no link back to this object.
 */
#pragma once

#include "support/fakes/FakeCaptureOverlayPointer.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "State/Capture/CaptureCountdownSurface.h"
#include "State/Capture/CaptureDesktop.h"
#include "State/Capture/CaptureOverlayHost.h"
#include "State/Capture/CaptureOverlaySurface.h"
#include "State/Capture/PinBoard.h"
#include "support/fakes/FakeHotkeyBackend.h"
#include "support/fakes/FakeScreenSource.h"
#include "support/fakes/FakeTextRecognizer.h"
#include "support/fakes/FakeWindowHider.h"
#include "support/fakes/ManualTimerSource.h"

#include <QStringList>

// One 1600×1000 monitor of a solid colour, overlay windows that only count, hot keys in memory and
// titled windows that are either shown or not.
class FakeCaptureDesktop final : public CaptureDesktop, public CaptureOverlayHost {
public:
    struct Surface final : CaptureOverlaySurface {
        void show() override {}
        // Reports success before returning, so the caller's callback runs inside this call and not
        // on a later turn of the event loop.
        void makeKeyAndGrab(std::function<void(bool)> done) override { done(true); }
        void hide() override {}
    };
    struct Countdown final : CaptureCountdownSurface {
        void setNumber(int) override {}
    };

    struct Pins final : PinBoard {
        QUuid pin(const QImage&, const std::optional<QRectF>& near) override {
            // A pin without a place is stored as a null rectangle, so it still counts: pinning
            // once with a rectangle and once without gives a pinCount of 2.
            pinnedNear.append(near.value_or(QRectF()));
            return QUuid::createUuid();
        }
        void closeAllPins() override { pinnedNear.clear(); }
        int pinCount() const override { return int(pinnedNear.size()); }
        QList<QRectF> pinnedNear;
    };

    FakeCaptureDesktop() {
        auto backend = std::make_unique<FakeHotkeyBackend>();
        // The raw pointer has to be taken before the move, which leaves `backend` empty;
        // afterwards it is the test's way to press keys and see grabs.
        hotkeyBackend = backend.get();
        hotkeyManager = std::make_unique<GlobalHotkeyManager>(std::move(backend));
        source.fakeMonitors = {{{QStringLiteral("DP-1"), QRect(0, 0, 1600, 1000)}, QColor(30, 140, 90)}};
        // Name and rectangle repeat those of the monitor above, so layout and screen source
        // describe the same display; change both together. The pointer at (20, 20) lies inside it.
        layout.screens = {{QStringLiteral("DP-1"), QRect(0, 0, 1600, 1000), 1}};
        layout.primary = layout.screens.first();
        layout.pointer = QPoint(20, 20);
    }

    ScrollCaptureEnvironment* scrollEnvironment() override { return scroll; }
    CaptureOverlayHost& overlayHost() override { return *this; }
    ScreenSource& screenSource() override { return source; }
    WindowHider& ownWindows() override { return hider; }
    DisplayLayout displayLayout() override { return layout; }
    GlobalHotkeyManager& hotkeys() override { return *hotkeyManager; }
    TextRecognizer& textRecognizer() override { return recognizer; }
    PinBoard& pins() override { return fakePins; }
    bool hideTitledWindows() override {
        // A repeated call while the windows are already hidden returns false but leaves
        // `keptHidden` set, so a later restore still brings them back.
        if (!titledWindowShown) return false;
        titledWindowShown = false;
        keptHidden = true;
        return true;
    }
    void restoreTitledWindows() override {
        // Only windows hidden by hideTitledWindows come back; ones that were never shown stay that
        // way.
        if (keptHidden) titledWindowShown = true;
        keptHidden = false;
    }
    // Drops the claim without showing anything: the windows stay hidden and a later restore does
    // nothing.
    void forgetTitledWindows() override { keptHidden = false; }
    // Answers at once unless the test holds the answer back (then it sits in `hiddenAnswer`).
    void whenTitledWindowsGone(std::function<void()> gone) override {
        // With `answersHiding` off the callback waits until the test calls `hiddenAnswer`; a
        // second request held back before then replaces the first.
        if (answersHiding)
            gone();
        else
            hiddenAnswer = std::move(gone);
    }
    TimerSource& timers() override { return time; }
    void presentPermissionDeniedAlert() override { ++permissionAlerts; }
    std::optional<std::uint32_t> foreignActiveWindow() override { return activeWindow; }
    // Ties the entry provider to the tray's lifetime: it is stored on creation and cleared on
    // destruction. The tray keeps a reference to the desktop and writes to it when destroyed, so
    // it must go first.
    struct Tray final : StatusTray {
        Tray(FakeCaptureDesktop& desktop, EntryProvider entries) : desktop(desktop) {
            desktop.trayEntries = std::move(entries);
        }
        ~Tray() override { desktop.trayEntries = nullptr; }
        FakeCaptureDesktop& desktop;
    };
    std::unique_ptr<StatusTray> makeStatusTray(StatusTray::EntryProvider entries) override {
        ++traysMade;
        return std::make_unique<Tray>(*this, std::move(entries));
    }

    CaptureOverlayPointer& pointer() override { return fakePointer; }
    std::unique_ptr<CaptureOverlaySurface> makeOverlaySurface(CaptureOverlayViewState& state) override {
        ++overlaysMade;
        // Keeps the address of the caller's state, not a copy, so a test sees live values through
        // it.
        lastView = &state;
        return std::make_unique<Surface>();
    }
    std::unique_ptr<CaptureCountdownSurface> showCountdown(const QRectF&, int) override {
        ++countdowns;
        return std::make_unique<Countdown>();
    }
    std::unique_ptr<QObject> watchEscape(std::function<void()> pressed) override {
        // The returned object only stands for the watch. Destroying it does not clear `escape`,
        // which holds the latest handler until another watch replaces it.
        escape = std::move(pressed);
        return std::make_unique<QObject>();
    }
    QRectF visibleFrameUnderPointer() override { return QRectF(0, 0, 1600, 1000); }
    void copyToClipboard(const QImage&) override {}
    void setOverlayActive(bool) override {}
    void showToast(const QString& message, const QString& symbol) override {
        // Both lists grow together, so the same index in each belongs to the same toast.
        toasts.append(message);
        symbols.append(symbol);
    }

    FakeScreenSource source;
    FakeWindowHider hider;
    FakeTextRecognizer recognizer;
    Pins fakePins;
    FakeCaptureOverlayPointer fakePointer;
    DisplayLayout layout;
    // Not owned: the backend was handed to `hotkeyManager`.
    FakeHotkeyBackend* hotkeyBackend = nullptr;
    std::unique_ptr<GlobalHotkeyManager> hotkeyManager;
    ScrollCaptureEnvironment* scroll = nullptr;  // none: a region chosen for a scrolling capture is dropped
    bool titledWindowShown = false;
    bool keptHidden = false;
    bool answersHiding = true;
    std::function<void()> hiddenAnswer;
    ManualTimerSource time;
    int permissionAlerts = 0;
    std::optional<std::uint32_t> activeWindow;  // another program's, with the keyboard
    int traysMade = 0;
    StatusTray::EntryProvider trayEntries;  // set while the tray exists
    int overlaysMade = 0;
    CaptureOverlayViewState* lastView = nullptr;  // valid while its overlay is up
    int countdowns = 0;
    std::function<void()> escape;
    QStringList toasts;
    QStringList symbols;
};
