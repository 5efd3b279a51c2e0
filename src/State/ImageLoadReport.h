#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The one message that closes adding pictures in every mode: how many were added, then by name which
// files could not be read and which were read only in part.
namespace ImageLoadReport {

// At most this many names are listed; more end in an ellipsis.
inline constexpr int listedNames = 3;

// "已添加 N 张图片" (with "，M 个文件无法读取" and the names when some failed, and the files read only
// in part after it); "没有可读取的图片文件" with the names when none was added.
QString message(qsizetype added, const QList<QUrl>& unreadable, const QList<QUrl>& partial);

// What follows the message of a mode that took one picture ("已打开 …"): "，M 个文件无法读取" and
// "，K 个文件只读取了一部分", each with the names, for the lists that are not empty.
QString failures(const QList<QUrl>& unreadable, const QList<QUrl>& partial);

// The files' names, as the message lists them.
QString names(const QList<QUrl>& files);

}  // namespace ImageLoadReport
