#pragma once

#include <QCache>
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

    // Fitted copies: every bitmap is also scaled, on the loader's threads, to fit this box (device
    // pixels), so that drawing it never scales. Empty: none are made. A new box drops the old copies.
    void setDisplayBox(QSize box);
    struct Shown {
        std::optional<QImage> image;
        bool fitted = false;  // the image fits the box as it is; otherwise the caller scales it
    };
    // The fitted copy, or else the cached bitmap (the copy is then made), or none (a load is asked).
    Shown displayImage(const QString& key, const QUrl& url);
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
    void enqueue(const QString& key, const QUrl& url);
    void startNext();
    void finish(const QString& key, const std::optional<QImage>& decoded, bool triedDecoding, const QImage& fitted,
                QSize box);

    const int maxPixelSize_;
    const int maxConcurrent_;
    const QThread::Priority priority_;
    QThreadPool pool_;
    std::vector<Request> pending_;  // newest at the back
    QSet<QString> running_;
    QSet<QString> wanted_;
    QSet<QString> failed_;  // keys that gave no bitmap: not asked again
    QSize box_;
    QCache<QString, QImage> fitted_{32 * 1024};  // cost in KiB
};
