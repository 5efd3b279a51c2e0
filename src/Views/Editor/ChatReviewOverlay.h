#pragma once

#include "Engine/Editor/AnnotationCompositor.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <stop_token>

class ChatReview;
class RemoveBadge;

// The layer over the editor canvas while a chat review is open: the scan scope, the box of every
// region of an enabled kind with a live preview of its cover inside each confirmed one, a click to
// confirm or pick, a drag over empty space to draw a box, and a badge on the confirmed box under
// the pointer that removes it. Coordinates: overlay points, image pixels through the canvas layout.
class ChatReviewOverlay : public QWidget {
    Q_OBJECT
public:
    ChatReviewOverlay(ChatReview& review, QWidget* parent = nullptr);
    ~ChatReviewOverlay() override;

    void setCanvasLayout(const AnnotationCompositor::CanvasLayout& layout);
    void setSpaceHandVisible(bool visible);

    QPointF toImage(QPointF point) const;
    QRectF toOverlay(const QRectF& imageRect) const;
    std::optional<QUuid> hoveredID() const { return hoveredID_; }
    RemoveBadge* badge() const { return badge_; }
    bool hasPreview(const QUuid& id) const { return patchMode_ && patches_.contains(id); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double scale() const;
    void hover(QPointF point);
    void setHoveredID(std::optional<QUuid> id);
    std::optional<QPointF> badgeCentre() const;
    void refreshBadge();
    void refreshPreviews();

    ChatReview& review_;
    AnnotationCompositor::CanvasLayout layout_;
    bool spaceHandVisible_ = false;
    std::optional<QUuid> hoveredID_;
    std::optional<QRectF> drag_;
    std::optional<QPointF> press_;
    RemoveBadge* badge_;
    // Cover previews of the confirmed regions, rendered in patchMode_.
    std::optional<BlurEraseMode> patchMode_;
    QHash<QUuid, QImage> patches_;
    QList<QUuid> previewKey_;
    std::optional<BlurEraseMode> previewKeyMode_;
    std::optional<std::stop_source> previewRun_;
};
