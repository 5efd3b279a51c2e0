/*
 * Applies one fixed red to menu actions and bordered buttons.
 */
#include "Views/Common/DestructiveMark.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioBorderedButton.h"

#include <QAction>
#include <QIcon>

namespace DestructiveMark {

QColor color() { return QColor::fromRgbF(1, 0.231f, 0.188f); }

void mark(QAction& action, const QString& symbol, qreal devicePixelRatio) {
    // The colour is drawn into the pixmap itself, so the icon needs the device pixel ratio of its
    // screen.
    action.setIcon(QIcon(SymbolIcons::pixmap(symbol, 16, color(), devicePixelRatio)));
    action.setProperty("destructive", true);
}

void mark(StudioBorderedButton& button) { button.setTextColor(color()); }

}  // namespace DestructiveMark
