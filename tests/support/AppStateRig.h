#pragma once

#include "State/Capture/CaptureCoordinator.h"
#include "State/KorvaneAppState.h"
#include "support/fakes/FakeCaptureDesktop.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeMainWindowPresenter.h"

#include <memory>

// The central state over a clipboard in memory and a fake desktop, with a main window the pins and
// the tray can hide.
struct AppStateRig {
    AppStateRig() {
        auto ownedClipboard = std::make_unique<FakeClipboard>();
        clipboard = ownedClipboard.get();
        state = std::make_unique<KorvaneAppState>(false, std::move(ownedClipboard));
        state->captureCoordinator().attachDesktop(desktop);
        state->captureCoordinator().windows().registerMainWindow(&window);
    }
    ~AppStateRig() { state->captureCoordinator().windows().unregisterMainWindow(&window); }

    FakeCaptureDesktop desktop;
    FakeClipboard* clipboard = nullptr;
    FakeMainWindowPresenter window;
    std::unique_ptr<KorvaneAppState> state;
};
