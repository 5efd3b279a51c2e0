#pragma once

#include "Platform/Hotkeys/HotkeyBackend.h"

#include <QObject>

#include <memory>

class QSocketNotifier;
class XcbConnection;

// Key grabs on the root window through our own X connection, read on the main thread. Each
// combination is grabbed with and without NumLock and CapsLock, so those locks never get in the way.
class XcbHotkeyBackend final : public QObject, public HotkeyBackend {
public:
    // Absent when no X server can be reached.
    static std::unique_ptr<XcbHotkeyBackend> open();
    ~XcbHotkeyBackend() override;

    bool grab(std::uint32_t keycode, std::uint16_t modifiers) override;
    void ungrab(std::uint32_t keycode, std::uint16_t modifiers) override;

private:
    explicit XcbHotkeyBackend(std::unique_ptr<XcbConnection> connection);
    void readEvents();
    std::uint16_t numLockMask() const;

    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::uint16_t numLock_ = 0;
};
