/*
 * Models the login item as one flag: a change that succeeds sets what isEnabled reports, while a
 * refused one leaves it as it was. Both changes count the call before deciding, so refused
 * attempts show in the counters too. Availability is a separate switch that neither change
 * consults.
 */
#pragma once

#include "Platform/Desktop/AutostartStore.h"

// An in-memory login item for tests: records calls and can be told to fail.
class FakeAutostartStore final : public AutostartStore {
public:
    bool available = true;
    bool enabled = false;
    bool failChanges = false;
    int enableCalls = 0;
    int disableCalls = 0;

    bool isAvailable() const override { return available; }
    bool isEnabled() const override { return enabled; }
    std::expected<void, AutostartError> enable() override {
        ++enableCalls;
        if (failChanges) return std::unexpected(AutostartError{QStringLiteral("fake"), QStringLiteral("refused")});
        enabled = true;
        return {};
    }
    std::expected<void, AutostartError> disable() override {
        ++disableCalls;
        if (failChanges) return std::unexpected(AutostartError{QStringLiteral("fake"), QStringLiteral("refused")});
        enabled = false;
        return {};
    }
};
