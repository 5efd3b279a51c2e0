#pragma once

#include "Models/Editor/AnnotationStyles.h"
#include "Models/Editor/ChatRegion.h"
#include "Models/Recognition/DetectedTextLine.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class TextRecognizer;

// Where the search for identical items stands: idle; the next click picks its seed (picking); or a
// drawn box with text was picked and the user chooses the method (chooseMethod, with its id).
struct ChatReviewSampling {
    enum class Kind { chooseMethod, idle, picking };
    Kind kind = Kind::idle;
    QUuid id;

    static ChatReviewSampling idle() { return {}; }
    static ChatReviewSampling picking() { return {Kind::picking, {}}; }
    static ChatReviewSampling chooseMethod(const QUuid& id) { return {Kind::chooseMethod, id}; }
    bool isIdle() const { return kind == Kind::idle; }

    friend bool operator==(const ChatReviewSampling& a, const ChatReviewSampling& b) {
        return a.kind == b.kind && (a.kind != Kind::chooseMethod || a.id == b.id);
    }
};

// One chat screenshot privacy review: scans the image for avatars, nicknames and the title, keeps
// the regions and carries out the user's confirmations, drawn boxes, removals and match searches.
// The editor covers the confirmed regions of the enabled kinds when the review is applied. Main
// thread only; the scan and the pattern search run on worker threads and apply nothing once
// cancelled.
class ChatReview final : public QObject {
    Q_OBJECT

public:
    enum class Field { hasManualEdits, mode, categories, regions, lines, sampling, busy, matchCount, progress };

    ChatReview(TextRecognizer& recognizer, QImage image, QRectF scope, double strength, QObject* parent = nullptr);
    ~ChatReview() override;

    const QImage& image() const { return image_; }
    const QRectF& scope() const { return scope_; }
    double strength() const { return strength_; }
    bool hasManualEdits() const { return hasManualEdits_; }
    BlurEraseMode mode() const { return mode_; }
    void setMode(BlurEraseMode mode);
    const ChatIdentitySet& categories() const { return categories_; }
    void setCategories(const ChatIdentitySet& categories);
    void setCategoryEnabled(ChatIdentity kind, bool enabled);
    const std::vector<ChatRegion>& regions() const { return regions_; }
    std::vector<ChatRegion> enabledRegions() const;
    const std::vector<DetectedTextLine>& lines() const { return lines_; }
    const ChatReviewSampling& sampling() const { return sampling_; }
    void setSampling(const ChatReviewSampling& sampling);
    bool busy() const { return busy_; }
    std::optional<int> matchCount() const { return matchCount_; }
    // Share of the running scan done, 0 … 1.
    double progress() const { return progress_; }

    void cancel();
    void scan(bool merging);
    std::optional<ChatRegion> regionAt(QPointF point) const;
    void click(QPointF point);
    void remove(const QUuid& id);
    void add(const QRectF& rect);
    void beginSampling();
    void chooseMethod(bool byPattern);
    // The pointer the review wants at an image point.
    Qt::CursorShape cursor(QPointF point, bool drawing) const;

signals:
    void changed(ChatReview::Field field);

private:
    void notify(Field field) { emit changed(field); }
    void setHasManualEdits();
    void setBusy(bool busy);
    void setMatchCount(std::optional<int> count);
    void setProgress(double progress);
    void setRegions(std::vector<ChatRegion> regions);
    // Starts a job; the returned token's stop marks it cancelled.
    std::stop_token startTask();
    bool appendCandidate(const ChatRegion& region);
    void findMatches(const ChatRegion& seed, bool byPattern);
    void findMatchesByPattern(const ChatRegion& seed);
    void findMatchesByText(const ChatRegion& seed);

    TextRecognizer& recognizer_;
    const QImage image_;
    const QRectF scope_;
    const double strength_;
    bool hasManualEdits_ = false;
    BlurEraseMode mode_ = BlurEraseMode::opaque;
    ChatIdentitySet categories_{ChatIdentity::avatar, ChatIdentity::name, ChatIdentity::title};
    std::vector<ChatRegion> regions_;
    std::vector<DetectedTextLine> lines_;
    ChatReviewSampling sampling_;
    std::vector<ChatRegion> detected_;
    bool busy_ = false;
    std::optional<int> matchCount_;
    double progress_ = 0;
    std::optional<std::stop_source> task_;
    // Tiles done by the running scan, written by the worker and read by the progress timer.
    std::shared_ptr<std::atomic<double>> scanProgress_;
    QTimer progressTimer_;
};
