/*
 * Renders a template into a file name and finds a free path for it. renderFileName fills in the
 * placeholders, replaces forbidden characters, tidies separators and cuts the stem so that the
 * extension still fits the byte limit. resolveUniqueURL calls it with rising numbers when the
 * template has a {n}, and otherwise, or when those run out, appends its own counter to the first
 * name.
 */
#include "Models/Capture/CaptureFilenameTemplate.h"

#include "Models/L10n.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <array>
#include <cmath>

namespace CaptureFilenameTemplate {
namespace {

bool isForbidden(QChar c) {
    // Every control character (a bell, an escape) too: no file name should carry one.
    if (c.category() == QChar::Other_Control) return true;
    switch (c.unicode()) {
    case u'/':
    case u':':
    case u'\\':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|': return true;
    default: return false;
    }
}

// Each forbidden character becomes one "_"; the ends are trimmed of white space.
QString sanitizeSegment(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (isForbidden(c)) c = u'_';
    }
    return result.trimmed();
}

// Strips characters of the given set from both ends only: "-a_b-" with "_-" gives "a_b".
QString trimmedOf(const QString& text, QStringView characters) {
    qsizetype start = 0, end = text.size();
    while (start < end && characters.contains(text[start])) ++start;
    while (end > start && characters.contains(text[end - 1])) --end;
    return text.mid(start, end - start);
}

// Pads 7 to "07"; a longer number is not cut.
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// C++ division rounds towards zero, so -1500 / 1000 is -1; the correction makes it -2, the second
// that contains a moment before 1970.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Cuts `stem` at a character boundary so that stem + tail fits the file-name limit: a long window
// name must not make every save fail.
QString fitted(const QString& stem, const QString& tail) {
    // Counted in UTF-8 bytes, not in QChars: a Chinese character takes three. The tail ".png"
    // leaves 251 for the stem.
    const qsizetype budget = maxFileNameBytes - tail.toUtf8().size();
    if (stem.toUtf8().size() <= budget) return stem;
    // Grapheme boundaries keep surrogate pairs and combined emoji whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stem);
    qsizetype cut = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        // cut stays at the last boundary whose prefix still fitted.
        if (QStringView(stem).left(next).toUtf8().size() > budget) break;
        cut = next;
    }
    return stem.left(cut);
}

QString extensionSuffix(const QString& extension) {
    // "png", ".png" and "PNG" all give ".png"; nothing but dots and spaces gives no suffix.
    const QString cleaned = trimmedOf(extension, u". ").toLower();
    return cleaned.isEmpty() ? QString() : u'.' + cleaned;
}

bool isFree(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link itself is checked to
    // count the name as taken.
    return !info.exists() && !info.isSymLink();
}

}  // namespace

const QList<FilenamePlaceholderToken>& allPlaceholders() {
    static const QList<FilenamePlaceholderToken> placeholders = [] {
        const std::array<std::pair<const char*, const char*>, 11> rows{{
            {"{yyyy}", "年(4位)"},
            {"{MM}", "月"},
            {"{dd}", "日"},
            {"{HH}", "时(24h)"},
            {"{mm}", "分"},
            {"{ss}", "秒"},
            {"{unix}", "Unix秒"},
            {"{unix_ms}", "Unix毫秒"},
            {"{app}", "来源应用"},
            {"{w}x{h}", "分辨率"},
            {"{n}", "序号"},
        }};
        QList<FilenamePlaceholderToken> list;
        for (const auto& [token, label] : rows) {
            list.append(FilenamePlaceholderToken(QString::fromUtf8(token), L10n::text(QString::fromUtf8(label))));
        }
        return list;
    }();
    return placeholders;
}

QString renderFileName(const QString& templateText, const QDateTime& date, const QTimeZone& timeZone, int width,
                       int height, const std::optional<QString>& appName, int sequenceNumber,
                       const QString& fileExtension) {
    QString name = templateText.trimmed();
    if (name.isEmpty()) name = QString::fromLatin1(defaultTemplate);

    const QDateTime local = date.toTimeZone(timeZone);
    const QString year = QStringLiteral("%1").arg(local.date().year(), 4, 10, QLatin1Char('0'));
    const qint64 milliseconds = date.toMSecsSinceEpoch();
    const qint64 seconds = floorDiv(milliseconds, 1000);

    // Matching is case-sensitive, which keeps {MM} (month) apart from {mm} (minute). {yy}, {w} and
    // {h} work too, though allPlaceholders does not offer them. Sizes and the number are raised to
    // at least 1.
    const std::array<std::pair<const char*, QString>, 14> replacements{{
        {"{yyyy}", year},
        {"{yy}", year.right(2)},
        {"{MM}", twoDigits(local.date().month())},
        {"{dd}", twoDigits(local.date().day())},
        {"{HH}", twoDigits(local.time().hour())},
        {"{mm}", twoDigits(local.time().minute())},
        {"{ss}", twoDigits(local.time().second())},
        {"{unix_ms}", QString::number(milliseconds)},
        {"{unix}", QString::number(seconds)},
        {"{app}", sanitizeSegment(appName.value_or(QString()))},
        {"{w}x{h}", QStringLiteral("%1x%2").arg(std::max(width, 1)).arg(std::max(height, 1))},
        {"{w}", QString::number(std::max(width, 1))},
        {"{h}", QString::number(std::max(height, 1))},
        {"{n}", QString::number(std::max(sequenceNumber, 1))},
    }};
    for (const auto& [token, value] : replacements) name.replace(QString::fromLatin1(token), value);

    // The template's own text may hold forbidden characters as well; a "/" left in would turn the
    // name into a path with a subfolder.
    name = sanitizeSegment(name);
    while (name.contains(QStringLiteral("__"))) name.replace(QStringLiteral("__"), QStringLiteral("_"));
    while (name.contains(QStringLiteral("--"))) name.replace(QStringLiteral("--"), QStringLiteral("-"));
    // Removes separators left by an empty value: "{app}_{n}" without an app becomes "_1", then
    // "1". Leading dots go too, so the file is not hidden.
    name = trimmedOf(name, u" _-.");
    // Reached, for example, by the template "{app}" when there is no app name.
    if (name.isEmpty()) name = QStringLiteral("Korvane_") + QString::number(seconds);

    const QString suffix = extensionSuffix(fileExtension);
    // Only the stem is shortened, so the extension survives whole.
    return fitted(name, suffix) + suffix;
}

QString resolveUniqueURL(const QString& directory, const QString& templateText, const QDateTime& date, int width,
                         int height, const std::optional<QString>& appName, ExportFormat format) {
    const QDir folder(directory);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString extension = ExportFormats::fileExtension(format);
    // Date, zone and size are the same for every try; only the number differs.
    const auto render = [&](int n) {
        return renderFileName(templateText, date, zone, width, height, appName, n, extension);
    };

    // Without {n} each pass would render the same name.
    if (templateText.contains(QStringLiteral("{n}"))) {
        // Takes the lowest free number, so gaps left by deleted files are filled again.
        for (int n = 1; n <= 9999; ++n) {
            const QString candidate = folder.filePath(render(n));
            if (isFree(candidate)) return candidate;
        }
    }
    const QString first = render(1);
    if (isFree(folder.filePath(first))) return folder.filePath(first);

    const QString suffix = u'.' + extension;
    // Relies on the rendered name ending in exactly this suffix, so the format's extension must be
    // non-empty and have no dots or spaces at its ends.
    const QString base = first.chopped(suffix.size());
    for (int k = 2; k <= 9999; ++k) {
        // If "shot.png" is taken, "shot_2.png" is tried next. The stem is fitted again because the
        // longer tail leaves it less room.
        const QString tail = u'_' + QString::number(k) + suffix;
        const QString candidate = folder.filePath(fitted(base, tail) + tail);
        if (isFree(candidate)) return candidate;
    }
    // With all counters used up, six random hexadecimal digits take the counter's place.
    const QString tail = u'_' + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toUpper() + suffix;
    return folder.filePath(fitted(base, tail) + tail);
}

}  // namespace CaptureFilenameTemplate
