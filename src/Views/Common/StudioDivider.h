#pragma once

#include <QWidget>

// A one-point horizontal rule in the theme's border colour, resolved at paint time. The border
// colour is translucent: on a page it shows over what lies beneath, beside a bar (`overBar`) over
// the bar's colour.
class StudioDivider : public QWidget {
    Q_OBJECT
public:
    explicit StudioDivider(QWidget* parent = nullptr, bool overBar = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool overBar_;
};
