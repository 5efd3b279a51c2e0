#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

// Decodes thumbnails for the views that show many of them, on a small pool of its own: the newest
// request first, a bounded number at a time. A view says which keys it still wants; a load whose
// key is no longer wanted is dropped before it starts, and its result is neither cached nor shown
// when it finishes after all. Finished bitmaps go into the shared thumbnail cache.
class BrowseThumbnailLoader : public QObject {
    Q_OBJECT
public:
    BrowseThumbnailLoader(int maxPixelSize, int maxConcurrent, QThread::Priority priority, QObject* parent = nullptr);
    ~BrowseThumbnailLoader() override;

    // The cached bitmap, or none; asks for a load when there is none.
    std::optional<QImage> thumbnail(const QString& key, const QUrl& url);
    // Keys the caller still shows; every other pending load is dropped.
    void keepOnly(const QSet<QString>& keys);
    // Waits for running loads (tests, shutdown).
    void waitForDone();

    // The decoder; replaceable in tests.
    std::function<std::optional<QImage>(const QUrl& url, int maxPixelSize)> decode;

signals:
    void loaded(const QString& key);

private:
    struct Request {
        QString key;
        QUrl url;
    };
    void startNext();
    void finish(const QString& key, const std::optional<QImage>& image);

    const int maxPixelSize_;
    const int maxConcurrent_;
    const QThread::Priority priority_;
    QThreadPool pool_;
    std::vector<Request> pending_;  // newest at the back
    QSet<QString> running_;
    QSet<QString> wanted_;
    QSet<QString> failed_;  // keys that gave no bitmap: not asked again
};
