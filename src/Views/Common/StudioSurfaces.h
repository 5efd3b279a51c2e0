#pragma once

#include "Views/Common/StudioButton.h"

#include <QPainterPath>
#include <QWidget>

class QPainter;

// A soft black shadow of a shape under what the widget paints next (offset in points, y down).
namespace StudioShadow {
void paint(QPainter& painter, const QWidget* widget, const QPainterPath& shape, double blur, double opacity, QPointF offset);
}

// The grey checkerboard behind transparent content: one shared tile per square size, repeated
// without smoothing so the squares stay sharp at any scale.
class CheckerboardBackground : public QWidget {
    Q_OBJECT
public:
    explicit CheckerboardBackground(double tileSize = 10, QWidget* parent = nullptr);
    int tileSide() const { return side_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int side_;
};

// The soft-shadowed plate behind the image on the canvas pages; clicks pass through it.
class StudioCanvasShadowBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit StudioCanvasShadowBackdrop(double radius = 14, QWidget* parent = nullptr);
    double radius() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

// The small round "×" that removes a thumbnail or a marked region; reddens under the pointer.
class RemoveBadge : public StudioButton {
    Q_OBJECT
public:
    explicit RemoveBadge(const QString& label, QWidget* parent = nullptr);
    QColor fillColor() const;
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
