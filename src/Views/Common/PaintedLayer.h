#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A layer drawn by a function (antialiased) that lets the pointer through.
class PaintedLayer : public QWidget {
public:
    // `dirty`: the part being repainted, in the layer's coordinates.
    using Paint = std::function<void(QPainter& painter, QWidget& layer, const QRect& dirty)>;

    PaintedLayer(Paint paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint paint_;
};
