#pragma once

#include "Platform/Desktop/AutostartError.h"

#include <expected>

// Starting Korvane when the user logs in. The real store is an XDG autostart entry
// (XdgAutostartStore); tests use FakeAutostartStore.
class AutostartStore {
public:
    virtual ~AutostartStore() = default;

    // False where a login item cannot be made (no known executable).
    virtual bool isAvailable() const = 0;
    // Read back from the system each time.
    virtual bool isEnabled() const = 0;
    virtual std::expected<void, AutostartError> enable() = 0;
    virtual std::expected<void, AutostartError> disable() = 0;
};
