#pragma once

#include "State/KorvaneAppState.h"
#include "State/OutputJob.h"
#include "support/HangFence.h"

#include <QCoreApplication>
#include <QTest>

#include <optional>

// Runs the event loop until every output `job` was asked to draw has been drawn and delivered.
inline bool waitForOutput(const OutputJob& job, int timeoutMilliseconds = 30000) {
    if (!QTest::qWaitFor([&job] { return !job.isRunning(); }, hangFence(timeoutMilliseconds))) return false;
    QCoreApplication::processEvents();
    return true;
}

// What a pin or drag of the current mode gets, once drawn; none when nothing was drawn.
inline std::optional<ModeOutput> drawnOutput(KorvaneAppState& state) {
    std::optional<ModeOutput> drawn;
    if (!state.renderCurrentOutputForPinOrDrag([&drawn](const ModeOutput& output) { drawn = output; }))
        return std::nullopt;
    waitForOutput(state.currentMode().outputJob());
    return drawn;
}
