#pragma once

#include "Models/Settings/InterfaceLanguage.h"

class SettingsFile;

// The interface language chosen for the next launch, kept under "AppleLanguages" as a one-element
// list ("en" or "zh-Hans"); no entry means following the system.
namespace InterfaceLanguageSetting {

InterfaceLanguage stored(const SettingsFile& settings);
// Writes the choice (system removes the entry) and saves the file.
void store(SettingsFile& settings, InterfaceLanguage language);

}  // namespace InterfaceLanguageSetting
