/*
 * Turns a symbol name into a picture in a given colour. paint() is the centre: it looks the name
 * up in the table, asks Qt's icon theme for that icon, recolours it and draws it, and falls back
 * to hand-drawn shapes when the theme yields nothing. pixmap() is paint() on a transparent canvas.
 * Theme setup runs once, on the first lookup or the first followColorScheme() call, whichever
 * comes first; the dark preference is shared between the two through prefersDark().
 */
#include "Platform/Desktop/SymbolIcons.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <cmath>

namespace SymbolIcons {

namespace {

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> names{
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("view-preview")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("viewimage")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("square.stack.3d.down.right"), QStringLiteral("object-rows")},
        {QStringLiteral("rectangle.split.2x2"), QStringLiteral("view-list-icons")},
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("view-grid")},
        {QStringLiteral("pin"), QStringLiteral("pin")},
        {QStringLiteral("photo"), QStringLiteral("photo")},
        // Breeze's zoom icons are frame arrows; the magnifiers with − and + are drawn.
        {QStringLiteral("minus.magnifyingglass"), QString()},
        {QStringLiteral("plus.magnifyingglass"), QString()},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("folder-new")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste")},
        // Reverting and resetting: not the undo arrow, which stands beside it.
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("edit-reset")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("ellipsis"), QStringLiteral("overflow-menu")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("document-scan")},
        {QStringLiteral("pencil"), QStringLiteral("edit-rename")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("doc.on.doc.fill"), QStringLiteral("edit-copy")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save")},
        {QStringLiteral("arrow.up.and.down"), QStringLiteral("transform-move-vertical")},
        {QStringLiteral("camera.fill"), QStringLiteral("camera-photo")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("dialog-ok")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("doc.zipper"), QStringLiteral("archive-insert")},
        // The tray menu, the capture actions and the settings tabs.
        {QStringLiteral("viewfinder"), QStringLiteral("crosshairs")},
        {QStringLiteral("rectangle.inset.filled"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("media-playlist-repeat")},
        {QStringLiteral("timer"), QStringLiteral("chronometer")},
        {QStringLiteral("macwindow"), QStringLiteral("window")},
        {QStringLiteral("pin.slash"), QStringLiteral("window-unpin")},
        {QStringLiteral("gearshape"), QStringLiteral("configure")},
        {QStringLiteral("command"), QStringLiteral("configure-shortcuts")},
        // The combine mode's directions, sorting and stepper.
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("rectangle.split.1x2"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("show-grid")},
        {QStringLiteral("arrow.up.and.down.text.horizontal"), QStringLiteral("view-sort-ascending-name")},
        {QStringLiteral("minus"), QStringLiteral("list-remove")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        // The editor inspector's geometry tools and panels.
        {QStringLiteral("crop"), QStringLiteral("transform-crop")},
        {QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"),
         QStringLiteral("object-flip-horizontal")},
        {QStringLiteral("arrow.up.and.down.righttriangle.up.righttriangle.down"),
         QStringLiteral("object-flip-vertical")},
        {QStringLiteral("rotate.right"), QStringLiteral("object-rotate-right")},
        {QStringLiteral("rotate.left"), QStringLiteral("object-rotate-left")},
        {QStringLiteral("level"), QStringLiteral("align-horizontal-center")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("transform-scale")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("document-swap")},
        {QStringLiteral("arrow.right"), QStringLiteral("arrow-right")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("tools-wizard")},
        {QStringLiteral("photo.badge.plus"), QStringLiteral("insert-image")},
        {QStringLiteral("chevron.backward"), QStringLiteral("go-previous")},
        {QStringLiteral("chevron.forward"), QStringLiteral("go-next")},
        {QStringLiteral("shield.lefthalf.filled"), QStringLiteral("security-high")},
        // The editor's tool bar and bottom bar.
        {QStringLiteral("cursorarrow"), QStringLiteral("tool-pointer")},
        {QStringLiteral("hand.raised"), QStringLiteral("transform-browse")},
        {QStringLiteral("rectangle.dashed"), QStringLiteral("select-rectangular")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("draw-arrow")},
        {QStringLiteral("rectangle"), QStringLiteral("draw-rectangle")},
        {QStringLiteral("t.square"), QStringLiteral("draw-text")},
        {QStringLiteral("1.circle.fill"), QStringLiteral("format-list-ordered")},
        {QStringLiteral("scribble"), QStringLiteral("draw-freehand")},
        {QStringLiteral("highlighter"), QStringLiteral("draw-highlight")},
        {QStringLiteral("checkerboard.rectangle"), QStringLiteral("blurfx")},
        {QStringLiteral("sun.max.fill"), QStringLiteral("brightness-high")},
        {QStringLiteral("ruler"), QStringLiteral("measure")},
        {QStringLiteral("photo.artframe"), QStringLiteral("backgroundtool")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
        {QStringLiteral("arrow.uturn.forward"), QStringLiteral("edit-redo")},
        {QStringLiteral("eye"), QStringLiteral("view-visible")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-export")},
        // Not "checkmark": at small sizes the theme gives that name's emblem (a tick on a filled badge).
        {QStringLiteral("checkmark"), QStringLiteral("gtk-apply")},
        // The annotation inspector's buttons.
        {QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top")},
        {QStringLiteral("arrow.up"), QStringLiteral("go-up")},
        {QStringLiteral("arrow.down"), QStringLiteral("go-down")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("go-bottom")},
        {QStringLiteral("plus.square.on.square"), QStringLiteral("edit-duplicate")},
        {QStringLiteral("line.diagonal"), QStringLiteral("draw-line")},
        {QStringLiteral("eraser.fill"), QStringLiteral("draw-eraser")},
        // The settings window; the plain and crossed circles are drawn.
        {QStringLiteral("translate"), QStringLiteral("languages")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("dialog-ok-apply")},
        {QStringLiteral("circle"), QString()},
        {QStringLiteral("xmark.circle.fill"), QString()},
        // The image browser.
        {QStringLiteral("chevron.up"), QStringLiteral("arrow-up")},
        {QStringLiteral("chevron.down"), QStringLiteral("arrow-down")},
        {QStringLiteral("sidebar.left"), QStringLiteral("sidebar-expand-left")},
        {QStringLiteral("clock"), QStringLiteral("document-open-recent")},
        {QStringLiteral("house"), QStringLiteral("go-home")},
        {QStringLiteral("arrow.turn.up.left"), QStringLiteral("go-parent-folder")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral("view-sort")},
        {QStringLiteral("film"), QStringLiteral("media-playlist-play")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("checkbox")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("document-open-folder")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("folder-download")},
        {QStringLiteral("menubar.dock.rectangle"), QStringLiteral("user-desktop")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("camera-on")},
    };
    return names;
}

// Returned by reference so that followColorScheme() can write it and the one-time setup in
// prepareThemes() can read it. Until someone writes it, the light variant is assumed.
bool& prefersDark() {
    static bool dark = false;
    return dark;
}

const QString& breeze() {
    static const QString name = QStringLiteral("breeze");
    return name;
}

// True for theme names this code may replace: none at all, the bare hicolor base theme, or one of
// the two Breeze variants it sets itself. Both variants must be listed, or a switch from dark back
// to light would take "breeze-dark" for the user's choice and leave it.
bool ownTheme(const QString& name) {
    return name.isEmpty() || name == QStringLiteral("hicolor") || name == breeze() ||
           name == QStringLiteral("breeze-dark");
}

// The work sits in the initialiser of a static, so it runs once however often icons are looked up.
// Later changes of the theme name are not seen here; followColorScheme() handles the change
// between light and dark.
void prepareThemes() {
    static const bool fallbackSet = [] {
        // Platforms without a desktop theme (offscreen, minimal) search only Qt's resources.
        QStringList paths = QIcon::themeSearchPaths();
        // Adds the "icons" folder of each data directory, /usr/share/icons for example, behind the
        // paths Qt already has, so those keep their precedence and none is listed twice.
        for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = dir + QStringLiteral("/icons");
            if (!paths.contains(icons)) paths << icons;
        }
        QIcon::setThemeSearchPaths(paths);
        // Breeze is the look the symbols were chosen from; the user's own theme still wins.
        if (ownTheme(QIcon::themeName())) {
            // With no theme of the user's to respect, Breeze becomes the theme itself, in the
            // variant asked for so far.
            QIcon::setThemeName(prefersDark() ? QStringLiteral("breeze-dark") : breeze());
        } else if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QStringLiteral("hicolor")) {
            // The user's theme stays in charge and Breeze only fills its gaps. A fallback that is
            // already set to something other than hicolor is kept.
            QIcon::setFallbackThemeName(breeze());
        }
        return true;
    }();
    Q_UNUSED(fallbackSet);
}

// Must prepare the themes first: before that, the search paths may not contain Breeze. A null icon
// means the table has no name for the symbol or the theme has no such icon.
QIcon themeIcon(const QString& symbol) {
    prepareThemes();
    const QString name = breezeName(symbol);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

// Mirrors the named branches of paintFallback(); the two must change together, or hasOwnIcon()
// will report a glyph that comes out as the square, or the reverse. "xmark" and "ellipsis" also
// have theme icons, so their glyphs appear only when the theme lacks them.
bool hasDrawnGlyph(const QString& symbol) {
    return symbol == QStringLiteral("xmark") || symbol == QStringLiteral("ellipsis") ||
           symbol == QStringLiteral("circle") || symbol == QStringLiteral("xmark.circle.fill") ||
           symbol.endsWith(QStringLiteral("magnifyingglass"));
}

// A drawn stand-in: the few glyphs the kit cannot do without, else a small rounded square.
void paintFallback(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color) {
    // Pen, brush and render hints are changed below, so the caller's state is saved here and
    // restored at the end; each branch must run through to that restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    // A tenth of the side, but at least one unit: a box of 20 gets a stroke of 2, a box of 8 a
    // stroke of 1 rather than 0.8.
    QPen pen(color, std::max(1.0, s / 10));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An 18 % margin on each side leaves 64 % for the shape: in a box of 20 it runs from 3.6 to
    // 16.4.
    const QRectF inner = box.adjusted(s * 0.18, s * 0.18, -s * 0.18, -s * 0.18);
    if (symbol == QStringLiteral("xmark")) {
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
    } else if (symbol == QStringLiteral("ellipsis")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Three filled dots around the centre. In a box of 20 that starts at 0 they sit at x = 4,
        // 10 and 16 with a radius of 1.6.
        for (int i = -1; i <= 1; ++i) painter.drawEllipse(box.center() + QPointF(i * s * 0.3, 0), s * 0.08, s * 0.08);
    } else if (symbol == QStringLiteral("circle")) {
        // The outline's stroke is centred on its path, so in a box of 20 a circle 16 wide with a
        // stroke of 2 reaches 18 across, the same as the filled disc of the next branch.
        painter.drawEllipse(box.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1));
    } else if (symbol == QStringLiteral("xmark.circle.fill")) {
        // The cross is cut out of the disc on a layer of its own, so the background shows through.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The layer is sized in device pixels to stay sharp on a scaled screen: a box of 16 at a
        // ratio of 1.25 gives 20 pixels. It is never smaller than one pixel, since an empty image
        // cannot be painted on.
        const int side = std::max(1, int(std::ceil(s * dpr)));
        QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter glyph(&layer);
            glyph.setRenderHint(QPainter::Antialiasing);
            // Lets the drawing below use the same units as the box, from 0 to s, whatever the
            // pixel size of the layer.
            glyph.scale(side / s, side / s);
            glyph.setPen(Qt::NoPen);
            glyph.setBrush(color);
            glyph.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
            // Clear mode erases whatever the stroke covers, so the pen's black never shows. Used
            // directly on the caller's painter it would erase the background along with the disc.
            glyph.setCompositionMode(QPainter::CompositionMode_Clear);
            glyph.setPen(QPen(Qt::black, std::max(1.0, s / 9), Qt::SolidLine, Qt::RoundCap));
            glyph.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
            glyph.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
        }
        painter.drawImage(box, layer);
    } else if (symbol.endsWith(QStringLiteral("magnifyingglass"))) {
        // The lens fills the upper left 70 % of the inner square, which leaves the lower right
        // corner for the handle.
        const QRectF lens(inner.left(), inner.top(), inner.width() * 0.7, inner.height() * 0.7);
        painter.drawEllipse(lens);
        // The handle starts 0.36 of the lens's size right of and below its centre. Along the
        // diagonal that is about 0.51 of the size, just past the rim at 0.5, so it does not run
        // into the glass.
        painter.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36), inner.bottomRight());
        painter.drawLine(QPointF(lens.left() + lens.width() * 0.28, lens.center().y()),
                         QPointF(lens.right() - lens.width() * 0.28, lens.center().y()));
        // The horizontal bar is drawn for both signs; a name beginning with "p", as
        // "plus.magnifyingglass" does, gets the upright bar as well.
        if (symbol.startsWith(u'p')) {
            painter.drawLine(QPointF(lens.center().x(), lens.top() + lens.height() * 0.28),
                             QPointF(lens.center().x(), lens.bottom() - lens.height() * 0.28));
        }
    } else {
        painter.drawRoundedRect(inner, s * 0.12, s * 0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(inner.center(), s * 0.08, s * 0.08);
    }
    painter.restore();
}

// Keeps glyphs from being stretched in an oblong control: a 30 by 20 rectangle at the origin gives
// a square of 20 starting at x = 5, y = 0.
QRectF centredSquare(const QRectF& rect) {
    const double side = std::min(rect.width(), rect.height());
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

}  // namespace

// A missing key yields an empty string, the same answer as an entry left empty in the table.
QString breezeName(const QString& symbol) { return table().value(symbol); }

bool hasThemeIcon(const QString& symbol) {
    const QIcon icon = themeIcon(symbol);
    // A non-null icon alone is not enough: it must also list at least one size it can be had in.
    return !icon.isNull() && !icon.availableSizes().isEmpty();
}

void followColorScheme(bool dark) {
    // Stored before prepareThemes(), because the first run of the setup reads it to choose the
    // variant. On later calls that setup does nothing, and the check below makes the switch.
    prefersDark() = dark;
    prepareThemes();
    if (ownTheme(QIcon::themeName())) QIcon::setThemeName(dark ? QStringLiteral("breeze-dark") : breeze());
}

bool hasOwnIcon(const QString& symbol) { return hasThemeIcon(symbol) || hasDrawnGlyph(symbol); }

QPixmap pixmap(const QString& symbol, double side, const QColor& color, qreal devicePixelRatio) {
    // Rounded up so that a fractional size is not cut off: a side of 17 at a ratio of 1.25 is
    // 21.25 and becomes 22 pixels. The minimum of one keeps the pixmap valid for painting when the
    // side is 0.
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * devicePixelRatio)));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    // Set before the painter is opened, so that paint() can work in logical units from 0 to side
    // and reads the same ratio back from the device.
    result.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&result);
    paint(painter, QRectF(0, 0, side, side), symbol, color);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color) {
    const QRectF box = centredSquare(rect);
    const QIcon icon = themeIcon(symbol);
    // Catches symbols without a name or an icon; the second fallback below catches an icon that
    // exists but yields no picture at this size.
    if (icon.isNull()) {
        paintFallback(painter, box, symbol, color);
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, int(std::ceil(box.width() * dpr))), std::max(1, int(std::ceil(box.height() * dpr))));
    // The premultiplied format has an alpha channel, which the tinting below depends on.
    QImage tinted = icon.pixmap(pixels).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull()) {
        paintFallback(painter, box, symbol, color);
        return;
    }
    // Breeze glyphs are one-colour: keep their shape (alpha) and paint it in the caller's colour.
    {
        QPainter tint(&tinted);
        // SourceIn replaces the colour but multiplies its alpha by the alpha already there: a
        // pixel half covered at a glyph's edge stays half covered, and clear pixels stay clear.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is fitted to the box whatever size the theme delivered, hence the smooth scaling.
    painter.drawImage(box, tinted);
    painter.restore();
}

}  // namespace SymbolIcons
