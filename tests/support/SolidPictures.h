#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QUrl>

// `count` plain pictures written into `folder` as p0.png, p1.png …, each `widthStep` wider than the one
// before; their URLs, or none when one could not be written.
inline QList<QUrl> writeSolidPictures(const QString& folder, int count, QSize first, int widthStep) {
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QImage picture(first.width() + widthStep * i, first.height(), QImage::Format_RGB32);
        picture.fill(QColor(40 * i, 120, 200));
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.png").arg(i));
        if (!picture.save(path)) return {};
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}
