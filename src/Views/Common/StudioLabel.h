#pragma once

#include "Views/Common/StudioTheme.h"

#include <QLabel>

// A label drawn in a theme colour, resolved at paint time so it follows the window's appearance.
class StudioLabel : public QLabel {
    Q_OBJECT
public:
    StudioLabel(const QString& text, StudioTheme::Role role, const QFont& font, QWidget* parent = nullptr);

    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const StudioTheme::Role role_;
};
