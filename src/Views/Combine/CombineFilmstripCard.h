#pragma once

#include "Models/Combine/CombineItem.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;
class RemoveBadge;
class StudioButton;

// The drawing of one filmstrip card's picture: the oriented thumbnail covering the box, cropped
// and rounded, the "#n" badge and the border. Also draws the floating copy of a dragged card.
namespace CombineFilmstripThumbnailVisual {
// The thumbnail turned and mirrored as the item says.
QImage orientedThumbnail(const CombineItem& item);
void paint(QPainter& painter, const QRectF& box, const QImage& oriented, int index, const QColor& borderColor,
           double borderWidth);
}  // namespace CombineFilmstripThumbnailVisual

// One card of the combine filmstrip. It changes nothing itself: a click selects, the hover buttons
// rotate and remove, and a drag of at least 5 points reports its start and current x in the
// coordinates of the filmstrip's row.
class CombineFilmstripCard : public QWidget {
    Q_OBJECT
public:
    explicit CombineFilmstripCard(QWidget* parent = nullptr);

    struct State {
        int index = 0;
        bool isSelected = false;
        bool isDragging = false;
        bool isAnyDragging = false;
    };
    void setItem(const CombineItem& item);
    void setState(const State& state);
    const State& state() const { return state_; }
    bool isHovered() const { return hovered_; }
    QColor borderColor() const;
    double borderWidth() const { return state_.isSelected ? 2 : 1; }
    RemoveBadge* removeBadge() const { return remove_; }
    StudioButton* rotateButton() const { return rotate_; }

    std::function<void()> onSelect;
    std::function<void()> onRotate;
    std::function<void()> onRemove;
    // Start and current pointer x in the row's coordinates.
    std::function<void(double startX, double currentX)> onDragChanged;
    std::function<void()> onDragEnded;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshButtons();
    double rowX(const QPointF& globalPosition) const;

    State state_;
    QImage oriented_;
    CombineItem item_;
    bool hovered_ = false;
    RemoveBadge* remove_;
    StudioButton* rotate_;
    std::optional<QPointF> pressPoint_;
    double pressRowX_ = 0;
    bool dragging_ = false;
};
