#pragma once

#include "Views/Common/StudioTheme.h"

#include <QLabel>

// A label drawn in a theme colour (at an opacity), resolved at paint time so it follows the
// window's appearance.
class StudioLabel : public QLabel {
    Q_OBJECT
public:
    StudioLabel(const QString& text, StudioTheme::Role role, const QFont& font, QWidget* parent = nullptr);

    void setRole(StudioTheme::Role role, double opacity = 1);
    void setExplicitColor(const QColor& color);
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioTheme::Role role_;
    double opacity_ = 1;
    QColor explicit_;
};
