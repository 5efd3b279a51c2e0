/*
 * Builds the localized text that tells how reading a batch of picture files went. message()
 * chooses its sentence by whether anything was added and leaves the partly read files to
 * failures(); both list files through names().
 */
#include "State/ImageLoadReport.h"

#include "Models/L10n.h"

#include <QFileInfo>

namespace ImageLoadReport {

// Five files a.png to e.png give the first three names and then "…", all in one pair of brackets.
// An empty list would give empty brackets, so the callers test for that first.
QString names(const QList<QUrl>& files) {
    QStringList shown;
    for (const QUrl& file : files.mid(0, listedNames)) {
        const QString name = file.isLocalFile() ? QFileInfo(file.toLocalFile()).fileName() : file.fileName();
        shown << (name.isEmpty() ? file.toString() : name);
    }
    if (files.size() > listedNames) shown << QStringLiteral("…");
    return L10n::text(QStringLiteral("（%1$@）"), shown.join(L10n::text(QStringLiteral("、"))));
}

QString message(qsizetype added, const QList<QUrl>& unreadable, const QList<QUrl>& partial) {
    if (added == 0) {
        const QString none = L10n::text(QStringLiteral("没有可读取的图片文件"));
        return unreadable.isEmpty() ? none : none + names(unreadable);
    }
    QString text = unreadable.isEmpty() ? L10n::text(QStringLiteral("已添加 %1$@ 张图片"), QString::number(added))
                                        : L10n::text(QStringLiteral("已添加 %1$@ 张图片，%2$@ 个文件无法读取"),
                                                     QString::number(added), QString::number(unreadable.size())) +
                                              names(unreadable);
    // The unreadable files are already in `text`, so an empty list goes in their place to avoid
    // naming them twice.
    return text + failures({}, partial);
}

QString failures(const QList<QUrl>& unreadable, const QList<QUrl>& partial) {
    QString text;
    if (!unreadable.isEmpty()) {
        text +=
            L10n::text(QStringLiteral("，%1$@ 个文件无法读取"), QString::number(unreadable.size())) + names(unreadable);
    }
    if (!partial.isEmpty()) {
        text +=
            L10n::text(QStringLiteral("，%1$@ 个文件只读取了一部分"), QString::number(partial.size())) + names(partial);
    }
    return text;
}

}  // namespace ImageLoadReport
