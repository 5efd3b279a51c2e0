#pragma once

#include "Models/Settings/AppAppearanceMode.h"

// Gives the whole application the look of an appearance setting; the settings store calls it.
namespace AppAppearanceApplier {

// Light, dark, or following the desktop; nothing before the application object exists.
void apply(AppAppearanceMode mode);

}  // namespace AppAppearanceApplier
