#pragma once

#include <QWidget>

// The thin vertical rule between groups of a bar, in the border colour.
class StudioBarDivider final : public QWidget {
    Q_OBJECT
public:
    // `margin` is the free space on each side of the rule.
    StudioBarDivider(double height, double margin, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
