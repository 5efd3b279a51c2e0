#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

// The straighten tool's layer over the preview: a grid in tenths of the view and, when allowed, a
// horizon line drawn by dragging, labelled with the correction it implies. Each finished line is
// handed to the owner in the overlay's points; the overlay changes nothing else.
class StraightenOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit StraightenOverlayView(QWidget* parent = nullptr);

    void setShowGrid(bool show);
    // Without it the overlay takes no pointer input at all (the rotate tool's grid).
    void setAllowHorizonLineDrag(bool allow);
    bool showGrid() const { return showGrid_; }
    bool allowHorizonLineDrag() const { return allowHorizonLineDrag_; }

    std::function<void(QPointF start, QPointF end)> onCommitLine;

    // The line being drawn; absent at rest.
    std::optional<std::pair<QPointF, QPointF>> line() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintGrid(QPainter& painter) const;
    void paintLine(QPainter& painter, QPointF start, QPointF end) const;

    bool showGrid_ = true;
    bool allowHorizonLineDrag_ = true;
    std::optional<QPointF> pressPoint_;
    std::optional<QPointF> lineStart_;
    std::optional<QPointF> lineEnd_;
};
