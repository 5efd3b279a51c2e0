#pragma once

#include "Models/Capture/CaptureActionKind.h"
#include "Models/Settings/GlobalHotkeyCombo.h"
#include "Platform/Hotkeys/HotkeyBackend.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The process's system-wide capture hot keys: one grab per bound action, handed to onTrigger on the
// main thread after the key event has been dealt with. Also hosts the scrolling capture's Escape key.
class GlobalHotkeyManager final : public QObject {
    Q_OBJECT

public:
    using Bindings = std::map<CaptureActionKind, GlobalHotkeyCombo>;

    // The process-wide manager over the X server (without an X server it grabs nothing).
    static GlobalHotkeyManager& shared();

    explicit GlobalHotkeyManager(std::unique_ptr<HotkeyBackend> backend, QObject* parent = nullptr);
    ~GlobalHotkeyManager() override;

    std::function<void(CaptureActionKind)> onTrigger;

    // Stores the bindings and, unless suspended, grabs them anew. A combination another program
    // holds is skipped (the action stays reachable through the menus) and listed as unavailable.
    void updateBindings(const Bindings& bindings);
    // While suspended no action hot key is grabbed (the shortcut recorder listens); acts only on change.
    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended_; }

    // Escape for a running scrolling capture, independent of suspension. Arming again replaces the
    // callback and the grab.
    void armScrollEscape(std::function<void()> callback);
    void disarmScrollEscape();
    bool isScrollEscapeArmed() const { return escape_.has_value(); }

    // The actions whose hot key is grabbed now.
    std::vector<CaptureActionKind> registeredActions() const;
    // Bound actions whose combination the X server refused at the last registration (another
    // program holds it); empty while suspended.
    const std::vector<CaptureActionKind>& unavailableActions() const { return unavailable_; }

signals:
    // After every registration or suspension change.
    void registrationsChanged();

private:
    struct Grab {
        std::uint32_t keycode = 0;
        std::uint16_t modifiers = 0;
        friend bool operator==(const Grab&, const Grab&) = default;
    };

    void reregisterAll();
    void unregisterAll();
    void pressed(std::uint32_t keycode, std::uint16_t modifiers);
    void handlePressed(std::uint32_t id);

    std::unique_ptr<HotkeyBackend> backend_;
    Bindings currentBindings_;
    std::map<CaptureActionKind, Grab> registered_;
    std::vector<CaptureActionKind> unavailable_;
    std::map<std::uint32_t, CaptureActionKind> idToAction_;
    std::optional<Grab> escape_;
    std::function<void()> scrollEscape_;
    bool suspended_ = false;
};
