#pragma once

#include "Models/Settings/InterfaceLanguage.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace InterfaceLanguages {

// The key under which the chosen language is stored (a one-element list, absent for "system").
inline constexpr const char* preferenceKey = "AppleLanguages";

// The language actually used when this choice is in force; never `system`.
InterfaceLanguage resolved(InterfaceLanguage choice, const QStringList& systemLanguages);

// Which interface language serves a language tag ("en-GB" → english, "zh-Hans-CN" → simplifiedChinese).
std::optional<InterfaceLanguage> supported(const QString& identifier);

// The stored choice read from the application's own settings contents (none or empty → system).
InterfaceLanguage preference(const std::optional<QVariantMap>& domain);

// The title of a choice in the settings window's language picker.
QString label(InterfaceLanguage choice, const QStringList& systemLanguages, const QLocale& displayLocale);

// The system's preferred UI languages, as BCP 47 tags with their script ("zh-Hans-CN", "en-Latn-US").
QStringList systemLanguages();
// The same for a list of tags as the locale gives them: each with its likely script filled in (a
// Linux locale says "zh-CN" where the tag meant is "zh-Hans-CN"), duplicates dropped, order kept.
QStringList withScripts(const QStringList& tags);

}  // namespace InterfaceLanguages
