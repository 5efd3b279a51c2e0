#pragma once

#include <QWidget>

// A small ring that fills as a piece of work goes on: the drawing of an output for a copy, pin,
// drag or send.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr);

    // 0 to 1.
    void setProgress(double progress);
    double progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_ = 0;
};
