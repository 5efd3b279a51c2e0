#pragma once

#include <QWidget>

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
