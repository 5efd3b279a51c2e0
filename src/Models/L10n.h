#pragma once

#include <QString>
#include <QStringList>

enum class InterfaceLanguage;

// Every shown text is looked up under its Simplified Chinese wording; the translation table of the
// run's language gives the text, the key itself is the fallback.
namespace L10n {

// Chooses the table for the run. Called once at start-up; until then (and in tests) English is used.
void setLanguage(InterfaceLanguage language);
InterfaceLanguage language();

// No arguments: the looked-up text, untouched ("%" stays as it is).
QString text(const QString& key);
// Arguments fill "%1$@", "%2$@", … by number, in one pass (a translation may reorder them).
QString text(const QString& key, const QStringList& arguments);

template <typename... Args>
QString text(const QString& key, const Args&... arguments) {
    return text(key, QStringList{QString(arguments)...});
}

// Fills positional placeholders of a format without looking it up. "%N$[one|other]" chooses by the
// N-th argument, a count: the first form when it is 1, the second otherwise, so a translation says
// "1 image" and "2 images".
QString format(const QString& pattern, const QStringList& arguments);

}  // namespace L10n
