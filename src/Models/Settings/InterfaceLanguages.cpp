/*
 * Turns locale identifiers into one of the two offered languages and builds the picker's titles
 * from the same rules. Identifiers go through parseTag and then supported, on which resolved,
 * preference and label all rely, so a change there alters the language used, the choice read back
 * and the text shown together. Chinese matches only with an explicit Hans script, which is why
 * systemLanguages passes the system's list through withScripts.
 */
#include "Models/Settings/InterfaceLanguages.h"

#include "Models/L10n.h"

namespace InterfaceLanguages {
namespace {

struct LanguageTag {
    QString language;
    QString script;
};

// Takes either separator in any letter case: "zh_hans_CN" gives language "zh" and script "Hans". A
// first part that is not 2 to 8 ASCII letters leaves the language empty, which supported treats as
// no match.
LanguageTag parseTag(const QString& identifier) {
    const QStringList parts = QString(identifier).replace(u'_', u'-').split(u'-', Qt::SkipEmptyParts);
    LanguageTag tag;
    if (parts.isEmpty()) return tag;
    const QString& first = parts.front();
    if (first.size() < 2 || first.size() > 8) return tag;
    for (QChar c : first) {
        if (!c.isLetter() || c.unicode() > 127) return tag;
    }
    tag.language = first.toLower();
    // Only a four-character second part counts as a script, so "zh-CN" keeps an empty one and
    // matches neither offered language.
    if (parts.size() > 1 && parts[1].size() == 4) tag.script = parts[1].left(1).toUpper() + parts[1].mid(1).toLower();
    return tag;
}

// Everything but english gets the Chinese title, so `system` has to be resolved before the call.
QString fixedLabel(InterfaceLanguage language) {
    return language == InterfaceLanguage::english ? QStringLiteral("English") : QStringLiteral("简体中文");
}

// Qt only names languages in English or in their own language; Chinese names are given for the two
// offered languages, other languages fall back to their own name.
QString languageName(const QString& identifier, const QLocale& displayLocale) {
    const bool chineseDisplay = displayLocale.language() == QLocale::Chinese;
    if (identifier == u"zh-Hans")
        return chineseDisplay ? QStringLiteral("简体中文") : QStringLiteral("Chinese, Simplified");
    if (identifier == u"en") return chineseDisplay ? QStringLiteral("英文") : QStringLiteral("English");
    const QLocale named(identifier);
    // QLocale falls back to the C locale for a name it cannot read; the raw identifier is shown
    // then.
    if (named.language() == QLocale::C || named.language() == QLocale::AnyLanguage) return identifier;
    return chineseDisplay ? named.nativeLanguageName() : QLocale::languageToString(named.language());
}

}  // namespace

std::optional<InterfaceLanguage> supported(const QString& identifier) {
    const LanguageTag tag = parseTag(identifier);
    if (tag.language.isEmpty()) return std::nullopt;
    if (tag.language == u"zh" && tag.script == u"Hans") return InterfaceLanguage::simplifiedChinese;
    if (tag.language == u"en") return InterfaceLanguage::english;
    return std::nullopt;
}

InterfaceLanguage resolved(InterfaceLanguage choice, const QStringList& systemLanguages) {
    if (choice != InterfaceLanguage::system) return choice;
    // The first preferred language that one of the offered localisations serves wins.
    for (const QString& identifier : systemLanguages) {
        if (const auto language = supported(identifier)) return *language;
    }
    // Reached for an empty list as well as for one without a supported entry.
    return InterfaceLanguage::english;
}

InterfaceLanguage preference(const std::optional<QVariantMap>& domain) {
    if (!domain || domain->isEmpty()) return InterfaceLanguage::system;
    const QVariant stored = domain->value(QString::fromLatin1(preferenceKey));
    // Either list type is accepted, a bare string is not.
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList) {
        return InterfaceLanguage::system;
    }
    const QVariantList list = stored.toList();
    if (list.isEmpty() || list.front().typeId() != QMetaType::QString) return InterfaceLanguage::system;
    // One entry that is not a string voids the whole list, although only the first entry decides
    // the choice.
    for (const QVariant& entry : list) {
        if (entry.typeId() != QMetaType::QString) return InterfaceLanguage::system;
    }
    return supported(list.front().toString()).value_or(InterfaceLanguage::system);
}

QString label(InterfaceLanguage choice, const QStringList& systemLanguages, const QLocale& displayLocale) {
    if (choice != InterfaceLanguage::system) return fixedLabel(choice);
    // An empty list counts as "en", the same default that resolved uses, so the plain wording is
    // chosen.
    const QString first = systemLanguages.isEmpty() ? QStringLiteral("en") : systemLanguages.front();
    const auto served = supported(first);
    QString identifier = first;
    if (served) identifier = *served == InterfaceLanguage::english ? QStringLiteral("en") : QStringLiteral("zh-Hans");

    const QString name = languageName(identifier, displayLocale);

    const InterfaceLanguage resolvedLanguage = resolved(InterfaceLanguage::system, systemLanguages);
    // The name is that of the first system language, even when it is not offered. For "fr-Latn-FR"
    // followed by "en-Latn-US" the text names French and gives "English" as the language really
    // used.
    if (!served || *served != resolvedLanguage) {
        return L10n::text(QStringLiteral("language.followSystemFallback"), name, fixedLabel(resolvedLanguage));
    }
    return L10n::text(QStringLiteral("language.followSystem"), name);
}

QStringList withScripts(const QStringList& tags) {
    QStringList result;
    for (const QString& tag : tags) {
        const QLocale locale(tag);
        QString full = tag;
        if (locale.language() != QLocale::C && locale.script() != QLocale::AnyScript) {
            full = QLocale::languageToCode(locale.language()) + u'-' + QLocale::scriptToCode(locale.script());
            if (locale.territory() != QLocale::AnyTerritory)
                full += u'-' + QLocale::territoryToCode(locale.territory());
        }
        // Duplicates are compared after the script is filled in: "zh-CN" and "zh-Hans-CN" both end
        // as "zh-Hans-CN" and leave one entry.
        if (!result.contains(full)) result << full;
    }
    return result;
}

QStringList systemLanguages() { return withScripts(QLocale::system().uiLanguages()); }

}  // namespace InterfaceLanguages
