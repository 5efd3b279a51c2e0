#pragma once

#include <QWidget>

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
