#pragma once

#include <QWidget>

// The soft-shadowed plate behind the image on the canvas pages; clicks pass through it.
class StudioCanvasShadowBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit StudioCanvasShadowBackdrop(double radius = 14, QWidget* parent = nullptr);
    double radius() const { return radius_; }
    // Covers the card (a sibling's geometry) and the room its shadow takes around and below it.
    void placeAround(const QRect& card);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};
