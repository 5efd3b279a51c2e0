#pragma once

#include <QWidget>

// A one-point horizontal rule in the theme's border colour, resolved at paint time.
class StudioDivider : public QWidget {
    Q_OBJECT
public:
    explicit StudioDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
