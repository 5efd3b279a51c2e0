#pragma once

#include <QImage>
#include <QWidget>

// Content for the canvas that draws an image scaled to the widget, reading only the part of the
// bitmap that is visible, so large images pan and zoom without touching every pixel.
class StudioCanvasImageView : public QWidget {
    Q_OBJECT
public:
    explicit StudioCanvasImageView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
