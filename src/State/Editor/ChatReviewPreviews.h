#pragma once

#include "Models/Editor/AnnotationStyles.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>
#include <stop_token>

class ChatReview;

// Live previews of the covers of a chat review's confirmed regions, rendered off the interface
// thread whenever the confirmed regions or the cover mode change: one bitmap per region at the
// region's own pixel size.
class ChatReviewPreviews final : public QObject {
    Q_OBJECT
public:
    explicit ChatReviewPreviews(const ChatReview& review, QObject* parent = nullptr);
    ~ChatReviewPreviews() override;

    // The cover of a confirmed region in the review's current mode, once rendered.
    const QImage* patch(const QUuid& id) const;
    // Rendered in some mode, current or not.
    bool has(const QUuid& id) const { return patchMode_ && patches_.contains(id); }

signals:
    void rendered();

private:
    void refresh();

    const ChatReview& review_;
    // Rendered in patchMode_.
    std::optional<BlurEraseMode> patchMode_;
    QHash<QUuid, QImage> patches_;
    QList<QUuid> key_;
    std::optional<BlurEraseMode> keyMode_;
    std::optional<std::stop_source> run_;
};
