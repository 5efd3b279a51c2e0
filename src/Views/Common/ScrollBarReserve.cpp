/*
 * Recomputes the right margin whenever the vertical bar's range changes, taking a non-empty range
 * as the sign that the bar is shown.
 */
#include "Views/Common/ScrollBarReserve.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace ScrollBarReserve {

void keep(QScrollArea& area, QLayout& content, const QMargins& margins) {
    QScrollBar* const bar = area.verticalScrollBar();
    const QPointer<QLayout> layout(&content);
    // Captured by value, as it outlives this call; the layout may be deleted before the area.
    const auto apply = [bar, layout, margins] {
        if (!layout) return;
        const bool shown = bar->maximum() > bar->minimum();
        layout->setContentsMargins(margins + QMargins(0, 0, shown ? 0 : bar->sizeHint().width(), 0));
    };
    QObject::connect(bar, &QScrollBar::rangeChanged, &area, apply);
    // Sets the first margins without waiting for a range change.
    apply();
}

}  // namespace ScrollBarReserve
