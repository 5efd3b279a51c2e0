#pragma once

#include "Models/Capture/DisplayLayout.h"

// The running application's screens and the pointer position.
namespace SystemDisplayLayout {

// Needs a QGuiApplication; main thread.
DisplayLayout current();

}  // namespace SystemDisplayLayout
