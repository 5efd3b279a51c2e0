#pragma once

#include <QWidget>

// The accent outline shown while a drag of files is over a page that takes them, drawn 10 points
// inside its own rectangle; it lets the pointer through and is hidden until targeted.
class DropHighlightView : public QWidget {
public:
    explicit DropHighlightView(QWidget* parent);

    // Shown (above its siblings) while targeted.
    void setTargeted(bool targeted);
    bool isTargeted() const { return targeted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool targeted_ = false;
};
