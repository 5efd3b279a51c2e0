#pragma once

#include "Models/Settings/InterfaceLanguage.h"

// Qt's own dialogs (the file dialog, the colour dialog, message boxes' standard buttons) speak the
// interface language: Qt's translations for it are installed on the running application.
namespace QtDialogTranslations {

// Replaces what an earlier call installed. English needs nothing; false when Qt's translations for
// the language are not installed on this system.
bool install(InterfaceLanguage language);

}  // namespace QtDialogTranslations
