/*
 * Declares a row of zoom buttons that displays a state decided elsewhere. State goes in through
 * setState() and clicks come out as signals; the group never changes its own scale.
 */
#pragma once

#include "Models/TooltipPlacement.h"
#include "Views/Common/StudioZoomControlState.h"

#include <QColor>
#include <QWidget>

#include <optional>

class StudioBorderedButton;

// Zoom out, the percentage (toggles fit / 100 %) and zoom in.
class StudioZoomControlGroup : public QWidget {
    Q_OBJECT
public:
    explicit StudioZoomControlGroup(QWidget* parent = nullptr);

    void setState(const StudioZoomControlState& state);
    const StudioZoomControlState& state() const { return state_; }
    void setTooltipEdge(StudioTooltipEdge edge);

    // The green of the percentage at 100 %, the same in both appearances.
    static QColor actualSizeColor();
    static QString centerHelpText(const StudioZoomControlState& state);
    static QString centerText(const StudioZoomControlState& state);
    // False slightly before the limit is reached, by a margin of 0.005; canZoomIn() does the same
    // at the maximum.
    static bool canZoomOut(const StudioZoomControlState& state);
    static bool canZoomIn(const StudioZoomControlState& state);

    // The buttons are children of the group and are deleted with it; callers must not delete them.
    StudioBorderedButton* zoomOutButton() const { return zoomOut_; }
    StudioBorderedButton* centerButton() const { return center_; }
    StudioBorderedButton* zoomInButton() const { return zoomIn_; }
    // Not static like the helpers above, because the theme colours are resolved against this
    // widget's palette.
    QColor centerTextColor() const;

signals:
    // The signals carry no scale: the receiver works out the new zoom and hands it back.
    void zoomOutRequested();
    void toggleActualOrFitRequested();
    void zoomInRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    StudioZoomControlState state_;
    StudioTooltipEdge edge_ = StudioTooltipEdge::bottom;
    StudioBorderedButton* zoomOut_;
    StudioBorderedButton* center_;
    StudioBorderedButton* zoomIn_;
};
