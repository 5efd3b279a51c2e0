#pragma once

#include <QColor>
#include <QString>

class QAction;
class StudioBorderedButton;

// Commands that throw something away (to the Trash, clearing) show their symbol in red, as the
// destructive role is drawn, so they stand apart from their neighbours.
namespace DestructiveMark {

// The same red in light and dark.
QColor color();
// A menu command: its symbol in red at the menu's icon size, and its destructive property set.
void mark(QAction& action, const QString& symbol, qreal devicePixelRatio);
// A bordered button: its symbol and label in red.
void mark(StudioBorderedButton& button);

}  // namespace DestructiveMark
