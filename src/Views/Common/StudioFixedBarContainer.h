#pragma once

#include "Views/Common/StudioTheme.h"

#include <QPointer>
#include <QWidget>

// The frame of every bar: a fixed height on a background colour, filling the width it is given,
// measuring that width for the overflow rules; content wider than the bar is cut off.
class StudioFixedBarContainer : public QWidget {
    Q_OBJECT
public:
    StudioFixedBarContainer(double height, StudioTheme::Role background, QWidget* parent = nullptr);
    void setContent(QWidget* content);
    double measuredWidth() const { return measuredWidth_; }

signals:
    void measuredWidthChanged(double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    StudioTheme::Role background_;
    QPointer<QWidget> content_;
    double measuredWidth_ = 0;
};
