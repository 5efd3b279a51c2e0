/*
 * Turns the login item on and off by writing or deleting one desktop entry file, and reads that
 * file back to tell whether it is on. The command line goes through two layers on the way out,
 * argument quoting and then key-file string escapes, and reading undoes them in the opposite
 * order. Nothing about the entry is cached, so a change made by another program shows at the next
 * query.
 */
#include "Platform/Desktop/XdgAutostartStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr QStringView groupName = u"[Desktop Entry]";

// Characters that force quoting, and those escaped with a backslash inside quotes.
bool isReserved(QChar c) { return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c); }
bool escapedInQuotes(QChar c) { return c == u'"' || c == u'`' || c == u'$' || c == u'\\'; }

// Doubles percent signs, then adds quotes only where they are needed: `50%` becomes `50%%`
// unquoted, while a path with a space is wrapped whole. An empty argument must be quoted, or it
// would vanish between the joining spaces.
QString quoteArgument(const QString& argument) {
    QString escapedPercent = argument;
    escapedPercent.replace(u'%', QStringLiteral("%%"));
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), isReserved)) return escapedPercent;
    QString quoted = QStringLiteral("\"");
    for (QChar c : escapedPercent) {
        if (escapedInQuotes(c)) quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The string escapes of a key-file value.
QString escapeValue(const QString& value) {
    QString escaped;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\': escaped += QStringLiteral("\\\\"); break;
        case u'\n': escaped += QStringLiteral("\\n"); break;
        case u'\t': escaped += QStringLiteral("\\t"); break;
        case u'\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Reverses escapeValue and also accepts `\s` for a space. An unknown escape keeps its backslash,
// as does a lone backslash at the end of the value.
QString unescapeValue(const QString& value) {
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case u's': result += u' '; break;
        case u'n': result += u'\n'; break;
        case u't': result += u'\t'; break;
        case u'r': result += u'\r'; break;
        case u'\\': result += u'\\'; break;
        default: result += u'\\'; result += value[i];
        }
    }
    return result;
}

// Key → raw value of the [Desktop Entry] group.
QMap<QString, QString> readEntry(const QString& path) {
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    bool inGroup = false;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            // Any other header switches the flag off, so a key of the same name in a later group
            // is not picked up.
            inGroup = line == groupName;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || equals <= 0) continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key wins. Trimming comes before unescaping, so a leading or
        // trailing space written as `\s` survives.
        if (!values.contains(key)) values.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    return values;
}

}  // namespace

XdgAutostartStore::XdgAutostartStore(QString autostartDirectory, QString executable, QStringList arguments)
    : directory_(std::move(autostartDirectory)), executable_(std::move(executable)), arguments_(std::move(arguments)) {}

QString XdgAutostartStore::defaultDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostartStore::entryPath() const { return QDir(directory_).filePath(QString::fromLatin1(entryFileName)); }

bool XdgAutostartStore::isAvailable() const { return !directory_.isEmpty() && QFileInfo(executable_).isAbsolute(); }

bool XdgAutostartStore::isEnabled() const {
    if (!isAvailable()) return false;
    const QMap<QString, QString> entry = readEntry(entryPath());
    if (entry.value(QStringLiteral("Hidden")) == u"true") return false;
    if (entry.value(QStringLiteral("X-GNOME-Autostart-enabled")) == u"false") return false;
    // A missing or unreadable file has no Exec value, and that parses to an empty list rather than
    // to none. The emptiness test therefore has to come before front().
    const auto arguments = parseExecLine(entry.value(QStringLiteral("Exec")));
    // Only the program is compared; an entry that starts it with other arguments still counts as
    // enabled.
    return arguments && !arguments->isEmpty() && arguments->front() == executable_;
}

std::expected<void, AutostartError> XdgAutostartStore::enable() {
    const QString path = entryPath();
    if (!isAvailable()) return std::unexpected(AutostartError{path, QStringLiteral("no executable")});
    if (!QDir().mkpath(directory_))
        return std::unexpected(AutostartError{directory_, QStringLiteral("cannot create folder")});
    // Quoting must come before value escaping. One backslash in the path ends up as four in the
    // file: quoting doubles it, and escapeValue doubles both.
    const QString contents = QStringLiteral("[Desktop Entry]\nType=Application\nName=Korvane\nExec=") +
                             escapeValue(execLine(executable_, arguments_)) +
                             QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    // The data goes to a temporary file that replaces the entry only on commit, so a failed write
    // leaves the previous entry intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents.toUtf8()) < 0 || !file.commit()) {
        return std::unexpected(AutostartError{path, file.errorString()});
    }
    return {};
}

std::expected<void, AutostartError> XdgAutostartStore::disable() {
    const QString path = entryPath();
    QFile file(path);
    // exists() follows symbolic links and reports a dangling one as missing, so the link itself is
    // tested too and then removed. An entry that is already absent counts as success.
    if (!file.exists() && !QFileInfo(path).isSymLink()) return {};
    if (!file.remove()) return std::unexpected(AutostartError{path, file.errorString()});
    return {};
}

QString XdgAutostartStore::execLine(const QString& executable, const QStringList& arguments) {
    QStringList parts{quoteArgument(executable)};
    for (const QString& argument : arguments) parts << quoteArgument(argument);
    return parts.join(u' ');
}

std::optional<QStringList> XdgAutostartStore::parseExecLine(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u' ' || c == u'\t') {
            if (inArgument) arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            // Set at the opening quote, so that `""` yields an empty argument instead of nothing.
            inArgument = true;
            for (++i;; ++i) {
                if (i >= exec.size()) return std::nullopt;  // unterminated quote
                if (exec[i] == u'"') break;
                // Skipping the backslash takes the next character literally, so an escaped quote
                // does not end the argument.
                if (exec[i] == u'\\' && i + 1 < exec.size() && escapedInQuotes(exec[i + 1])) ++i;
                current += exec[i];
            }
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument) arguments << current;
    for (QString& argument : arguments) argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}
