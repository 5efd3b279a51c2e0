#pragma once

#include "Engine/ImageIOError.h"
#include "Models/LoadedPicture.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// One file of a load and what became of it.
struct ImageLoadResult {
    int load = 0;  // the number load() gave
    int index = 0;
    QUrl url;
    std::expected<LoadedPicture, ImageIOError> picture;
};

// Reads picture files off the interface thread for every mode that adds pictures: a few at a time on
// a pool of its own, through PictureReader (the decode budget and accepted formats). Results come back
// on the interface thread strictly in the order given, failures included, so a mode shows its pictures
// as they arrive. Loads run one after another in the order asked for.
class ImageLoader final : public QObject {
    Q_OBJECT

public:
    // Enough to keep the cores busy with decoding while the interface thread stays free, and to bound
    // the full-size pictures a format without a scaled reader holds at once.
    static constexpr int maxConcurrent = 3;

    explicit ImageLoader(QObject* parent = nullptr) : ImageLoader(maxConcurrent, parent) {}
    // At most `concurrent` files decoded at once: one for a mode that wants only the first that reads.
    ImageLoader(int concurrent, QObject* parent);
    // Cancels and waits for the decodes in flight (they hold nothing of this object).
    ~ImageLoader() override;

    // Reads one file, off the interface thread: PictureReader::read unless set otherwise (a test that
    // must hold the reads until it has acted). Used by the loads started after it is set.
    using Reader =
        std::function<std::expected<LoadedPicture, ImageIOError>(const QString& path, std::optional<int> maxEdge)>;
    void setReader(Reader reader) { reader_ = std::move(reader); }

    // Reads `urls` once the loads asked for before have ended; only local files can be read. `maxEdge`
    // as PictureReader::read: the working copy's longer side, none for every pixel. Returns the load's
    // number, which its signals carry. Nothing arrives inside the call.
    int load(const QList<QUrl>& urls, std::optional<int> maxEdge);
    // Ends the running load and drops the waiting ones, each with finished(number, true): files not
    // decoded yet are skipped, nothing more arrives. Called from a receiver of arrived(), the running
    // load ends once that receiver has returned.
    void cancel();
    // Ends that one load as cancel() does, or drops it before its turn; the others go on.
    void cancel(int load);

    // A load runs or waits for its turn.
    bool isLoading() const { return current_.has_value() || !asked_.empty(); }
    // Of the running load, or the last one.
    int total() const { return int(urls_.size()); }
    int completed() const { return next_; }
    // The files that could not be read, and those read only in part.
    const QList<QUrl>& unreadable() const { return unreadable_; }
    const QList<QUrl>& partial() const { return partial_; }

signals:
    void started(int load, int total);
    void arrived(const ImageLoadResult& result);
    void progressed(int completed, int total);
    // Once for every load, cancelled or not.
    void finished(int load, bool cancelled);

private:
    struct Asked {
        int load;
        QList<QUrl> urls;
        std::optional<int> maxEdge;
    };
    void startNext();
    void take(ImageLoadResult result);
    void finish(bool cancelled);
    void dropWaiting();
    void endCurrent();

    QThreadPool pool_;
    Reader reader_;
    std::shared_ptr<std::atomic_bool> stop_;
    int lastLoad_ = 0;
    std::deque<Asked> asked_;
    std::optional<int> current_;
    bool delivering_ = false;
    bool cancelledWhileDelivering_ = false;
    QList<QUrl> urls_;
    int next_ = 0;  // the index handed out next
    // Results that came back before an earlier one.
    std::map<int, ImageLoadResult> waiting_;
    QList<QUrl> unreadable_;
    QList<QUrl> partial_;
};
