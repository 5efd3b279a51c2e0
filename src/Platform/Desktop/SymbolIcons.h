#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// The one table from the interface's symbol names ("pin", "minus.magnifyingglass", …) to Breeze
// icons. Icons are tinted to the caller's colour; a name that has no icon (or a missing theme)
// is drawn by a small fallback so a control never shows an empty hole.
namespace SymbolIcons {

// Breeze icon name for a symbol; empty when the table has none.
QString breezeName(const QString& symbol);
// Whether the Breeze theme can render this symbol on this system.
bool hasThemeIcon(const QString& symbol);
// Whether the symbol shows an icon of its own (the theme's or a drawn glyph), not the stand-in square.
bool hasOwnIcon(const QString& symbol);
// Qt's own dialogs draw the theme's icons untinted: on a dark palette they need Breeze's dark
// variant. A theme the user chose for the desktop is left alone.
void followColorScheme(bool dark);
// A square pixmap of `side` logical pixels at the device pixel ratio, in `color`.
QPixmap pixmap(const QString& symbol, double side, const QColor& color, qreal devicePixelRatio);
// Draws the symbol centred in `rect` (a square of the smaller side).
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

}  // namespace SymbolIcons
