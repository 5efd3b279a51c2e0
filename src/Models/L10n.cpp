/*
 * Looks up interface texts in one process-wide table and fills their placeholders. The first
 * lookup after start-up or after setLanguage loads the table, and later ones reuse it. The text
 * functions run the looked-up pattern through format when there are arguments, then through
 * ShortcutText. A mutex guards the language and table together; format works on its own copies,
 * outside the lock.
 */
#include "Models/L10n.h"

#include "Models/Settings/InterfaceLanguage.h"
#include "Models/ShortcutText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace L10n {
namespace {

struct Tables {
    QMutex mutex;
    InterfaceLanguage language = InterfaceLanguage::english;
    QHash<QString, QString> table;
    bool loaded = false;
};

Tables& tables() {
    static Tables instance;
    return instance;
}

// Every JSON file of the language's folder is one object {key: text}; the files are merged.
QHash<QString, QString> loadTable(InterfaceLanguage language) {
    QHash<QString, QString> table;
    const QString folder = QStringLiteral(":/korvane/i18n/") + rawValue(language);
    // Sorted by name, so the merge order is fixed: when two files hold the same key, the later
    // name wins.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Malformed JSON yields an empty object, so such a file adds nothing and its keys fall
        // back to themselves.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) table.insert(it.key(), it.value().toString());
    }
    return table;
}

QString lookUp(const QString& key) {
    Tables& t = tables();
    const QMutexLocker lock(&t.mutex);
    // Loading happens under the lock, so threads asking at the same time trigger only one load.
    if (!t.loaded) {
        t.table = loadTable(t.language);
        t.loaded = true;
    }
    return t.table.value(key, key);
}

}  // namespace

void setLanguage(InterfaceLanguage language) {
    Tables& t = tables();
    const QMutexLocker lock(&t.mutex);
    // system is stored as English, so language() never returns system.
    t.language = language == InterfaceLanguage::system ? InterfaceLanguage::english : language;
    // Only marks the table stale; the next lookup replaces it.
    t.loaded = false;
}

InterfaceLanguage language() {
    Tables& t = tables();
    const QMutexLocker lock(&t.mutex);
    return t.language;
}

QString text(const QString& key) { return ShortcutText::forDisplay(lookUp(key)); }

QString text(const QString& key, const QStringList& arguments) {
    // Arguments are filled in before the display conversion, so it sees their text too.
    return ShortcutText::forDisplay(format(lookUp(key), arguments));
}

QString format(const QString& pattern, const QStringList& arguments) {
    QString result;
    result.reserve(pattern.size() + 16 * arguments.size());
    int implicitIndex = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A lone "%" at the end has nothing to introduce and is copied as it is.
        if (c != u'%' || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        if (pattern[i + 1] == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        // "%@" takes the next argument; "%N$@" the N-th.
        if (pattern[i + 1] == u'@') {
            // QStringList::value gives an empty string past the end, so a missing argument leaves
            // a gap instead of failing. Numbered placeholders do not advance this index.
            result += arguments.value(implicitIndex++);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int number = 0;
        while (j < pattern.size() && pattern[j].isDigit()) number = number * 10 + pattern[j++].digitValue();
        // Numbers start at 1, so "%0$@" is not a placeholder and stays in the text.
        if (j > i + 1 && j + 1 < pattern.size() && pattern[j] == u'$' && pattern[j + 1] == u'@' && number >= 1) {
            result += arguments.value(number - 1);
            i = j + 1;
            continue;
        }
        if (j > i + 1 && j + 1 < pattern.size() && pattern[j] == u'$' && pattern[j + 1] == u'[' && number >= 1) {
            // Both the bar and the closing bracket are needed; otherwise the "%" is copied
            // literally and scanning goes on behind it.
            const qsizetype bar = pattern.indexOf(u'|', j + 2);
            const qsizetype close = bar < 0 ? -1 : pattern.indexOf(u']', bar + 1);
            if (close > 0) {
                const bool one = arguments.value(number - 1).trimmed() == QLatin1String("1");
                // "%1$[image|images]" gives "image" for "1" and "images" for "2". The chosen form
                // is copied without another scan, so placeholders inside it are not filled.
                result += one ? pattern.mid(j + 2, bar - j - 2) : pattern.mid(bar + 1, close - bar - 1);
                i = close;
                continue;
            }
        }
        result += c;
    }
    return result;
}

}  // namespace L10n
