#pragma once

#include "Engine/Editor/AnnotationCompositor.h"

#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class ChatReview;
class ChatReviewPreviews;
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
    bool hasPreview(const QUuid& id) const;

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

    ChatReview& review_;
    AnnotationCompositor::CanvasLayout layout_;
    bool spaceHandVisible_ = false;
    std::optional<QUuid> hoveredID_;
    std::optional<QRectF> drag_;
    std::optional<QPointF> press_;
    RemoveBadge* badge_;
    ChatReviewPreviews* previews_;
};
