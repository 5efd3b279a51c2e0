/*
 * Declares a button that owns a menu and hands it out through menu() for callers to fill, with its
 * colours worked out separately from the painting.
 */
#pragma once

#include "Models/TooltipPlacement.h"
#include "Views/Common/StudioButton.h"

class QMenu;

// The ellipsis button that opens a bar's overflow menu.
class StudioOverflowMenuButton : public StudioButton {
    Q_OBJECT
public:
    StudioOverflowMenuButton(double height, const QString& helpText, StudioTooltipEdge edge, QWidget* parent = nullptr);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    QMenu* menu() const { return menu_; }
    QSize sizeHint() const override { return {28, int(height_)}; }

    // The colours of one state; a transparent outline means no visible border.
    struct Look {
        QColor glyph;
        QColor fill;
        QColor outline;
    };
    Look look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double height_;
    bool highlighted_ = false;
    QMenu* menu_;
};
