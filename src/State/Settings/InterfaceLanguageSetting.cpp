/*
 * Stores the chosen interface language as a one-element list and represents the system choice by
 * the absence of the key, so both directions must treat a missing key as `system`.
 */
#include "State/Settings/InterfaceLanguageSetting.h"

#include "Models/Settings/InterfaceLanguages.h"
#include "Platform/Settings/SettingsFile.h"

namespace InterfaceLanguageSetting {

InterfaceLanguage stored(const SettingsFile& settings) {
    const QString key = QString::fromLatin1(InterfaceLanguages::preferenceKey);
    if (!settings.contains(key)) return InterfaceLanguage::system;
    return InterfaceLanguages::preference(QVariantMap{{key, settings.value(key)}});
}

void store(SettingsFile& settings, InterfaceLanguage language) {
    const QString key = QString::fromLatin1(InterfaceLanguages::preferenceKey);
    if (language == InterfaceLanguage::system) {
        // Any stored value would count as an explicit choice on the next reading.
        settings.remove(key);
    } else {
        settings.setValue(key, QStringList{rawValue(language)});
    }
    settings.sync();
}

}  // namespace InterfaceLanguageSetting
