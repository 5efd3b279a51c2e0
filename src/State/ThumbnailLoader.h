#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// The browser's one thumbnail scheduler, beside ImageLoader: every view that shows thumbnails asks it,
// and it decodes them off the interface thread on a small pool of its own into the shared thumbnail
// cache, all at one size. What is on screen goes first (the newest request first), then neighbours
// asked ahead (the rows about to scroll in). Each view says which keys it still wants; a load whose
// key no view wants any longer is dropped before it starts, and neither cached nor announced when it
// finishes after all.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    enum class Priority { visible, neighbour };
    // Who asks: each asker's wanted keys are its own.
    enum class Asker { grid, filmstrip };

    static constexpr int pixelSize = 440;
    static constexpr int concurrent = 3;

    explicit ThumbnailLoader(QObject* parent = nullptr) : ThumbnailLoader(pixelSize, concurrent, parent) {}
    ThumbnailLoader(int maxPixelSize, int maxConcurrent, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The cached bitmap, or none; asks for a load when there is none.
    std::optional<QImage> thumbnail(const QString& key, const QUrl& url, Asker asker = Asker::filmstrip,
                                    Priority priority = Priority::visible);
    // Asks for a load ahead, unless the bitmap is cached already.
    void prefetch(const QString& key, const QUrl& url, Asker asker);

    // Fitted copies for the grid: every bitmap is also scaled, off the interface thread, to fit this
    // box (device pixels), so that drawing it never scales. Empty: none are made. A new box drops the
    // old copies.
    void setDisplayBox(QSize box);
    struct Shown {
        std::optional<QImage> image;
        bool fitted = false;  // the image fits the box as it is; otherwise the caller scales it
    };
    // The fitted copy, or else the cached bitmap (the copy is then made), or none (a load is asked).
    Shown displayImage(const QString& key, const QUrl& url, Asker asker = Asker::grid);
    // Keys `asker` still shows or wants ahead; every pending load no asker wants is dropped.
    void keepOnly(const QSet<QString>& keys, Asker asker = Asker::grid);
    // Waits for running loads (tests, shutdown).
    void waitForDone();
    // Loads asked for and not started, for tests.
    int pendingCount() const { return int(pending_.size()); }

    // The decoder; replaceable in tests.
    std::function<std::optional<QImage>(const QUrl& url, int maxPixelSize)> decode;

signals:
    void loaded(const QString& key);

private:
    struct Request {
        QString key;
        QUrl url;
        Priority priority;
    };
    void enqueue(const QString& key, const QUrl& url, Asker asker, Priority priority);
    bool wanted(const QString& key) const;
    void startNext();
    struct Loaded {
        std::optional<QImage> decoded;
        bool triedDecoding = false;
        QImage fitted;
    };
    void finish(const QString& key, const Loaded& loaded, QSize box);

    const int maxPixelSize_;
    const int maxConcurrent_;
    QThreadPool pool_;
    std::vector<Request> pending_;  // in order of asking, newest at the back
    QSet<QString> running_;
    std::map<Asker, QSet<QString>> wanted_;
    QSet<QString> failed_;  // keys that gave no bitmap: not asked again
    QSize box_;
    QCache<QString, QImage> fitted_{32 * 1024};  // cost in KiB
};
