#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

// Makes the viewer stage's display copies of large pictures off the interface thread (see
// BrowseDisplayCopy); each arrives with made().
class BrowseDisplayCopies final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Makes the copy of `image` turned by `turns` at `size`; made() brings it, keyed by the
    // image's cache key.
    void make(const QImage& image, int turns, QSize size);

signals:
    void made(qint64 image, QSize size, int turns, const QImage& copy);
};
