#pragma once

#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Platform/X11/OwnWindowsHider.h"
#include "Platform/X11/SystemDisplayLayout.h"
#include "Platform/X11/X11ScreenSource.h"

// The real layers for one capture: the shared X connection, our own windows really hidden and the
// application's display layout. Use as a temporary: RealCaptureSystem().system.
struct RealCaptureSystem {
    X11ScreenSource::Lease lease = X11ScreenSource::shared();
    OwnWindowsHider hider;
    ScreenCaptureEngine::CaptureSystem system{lease.source(), hider, SystemDisplayLayout::current()};
};
