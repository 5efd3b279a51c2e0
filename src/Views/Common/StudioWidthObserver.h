#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

// Reports a widget's width whenever it changes by more than half a point.
class StudioWidthObserver : public QObject {
    Q_OBJECT
public:
    StudioWidthObserver(QWidget* widget, std::function<void(double)> onWidth);
    static bool shouldReport(double newWidth, double current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(double)> onWidth_;
    double reported_ = 0;
};
