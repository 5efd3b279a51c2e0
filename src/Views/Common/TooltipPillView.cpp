/*
 * Measures and paints a tooltip's title and optional shortcut. configure stores the texts,
 * measures them with the same two fonts that paintEvent uses, and keeps the resulting size for
 * intrinsicPillSize. Painting measures the texts again to place the capsule after the title, so a
 * change of font or spacing has to be made with the size calculation in mind.
 */
#include "Views/Common/TooltipPillView.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioShadow.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QColor gray(double white, double alpha) {
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

}  // namespace

TooltipPillView::TooltipPillView(QWidget* parent)
    : QWidget(parent),
      titleFont_(StudioFonts::system(11.5, QFont::Medium)),
      shortcutFont_(StudioFonts::monospaced(10.5, QFont::DemiBold)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

// Asked at each paint, so a theme change shows on the next repaint without another configure.
bool TooltipPillView::usesDarkLook() const { return forceDark_ || StudioTheme::isDark(this); }

void TooltipPillView::configure(const QString& title, const std::optional<QString>& shortcut, bool forceDark) {
    titleText_ = title;
    // An empty shortcut counts as none, so no capsule is measured or drawn for it.
    shortcutText_ = shortcut && !shortcut->isEmpty() ? shortcut : std::nullopt;
    forceDark_ = forceDark;
    const double titleWidth = QFontMetricsF(titleFont_).horizontalAdvance(titleText_);
    const double shortcutWidth = shortcutText_ ? QFontMetricsF(shortcutFont_).horizontalAdvance(*shortcutText_) : 0;
    const QSizeF size = TooltipPlacement::windowSize(titleWidth, shortcutWidth, shortcutText_.has_value());
    // Rounded up, since rounding down could cut off the last fraction of a point.
    intrinsicPillSize_ = QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    update();
}

void TooltipPillView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces the pixels. With normal blending, a transparent fill would change
    // nothing and the previous pill would show through the margin.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool dark = usesDarkLook();
    const double margin = TooltipPlacement::shadowMargin;
    const QRectF pill = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    QPainterPath path;
    path.addRoundedRect(pill, 7, 7);

    StudioShadow::paint(painter, this, path, 7, dark ? 0.48 : 0.18, QPointF(0, 2.5));
    painter.fillPath(
        path, dark ? QColor::fromRgbF(0.105f, 0.112f, 0.135f, 0.96f) : QColor::fromRgbF(0.985f, 0.988f, 0.995f, 0.97f));
    painter.setPen(QPen(dark ? gray(1, 0.2) : gray(0, 0.14), 1));
    painter.drawPath(path);

    const QFontMetricsF titleMetrics(titleFont_);
    const double titleWidth = titleMetrics.horizontalAdvance(titleText_);
    painter.setFont(titleFont_);
    painter.setPen(dark ? gray(1, 0.94) : gray(0, 0.88));
    // The title starts 9 points inside the pill. With the pill's left edge at 10 and a title 60.4
    // wide, the title starts at 19 and the capsule at 19 + 61 + 7 = 87; a shortcut 20.2 wide makes
    // that capsule 21 + 10 = 31 wide.
    const double titleX = pill.left() + 9;
    painter.drawText(
        QRectF(titleX, pill.center().y() - titleMetrics.height() / 2, std::ceil(titleWidth) + 1, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, titleText_);
    if (!shortcutText_) return;
    const QFontMetricsF shortcutMetrics(shortcutFont_);
    const double shortcutWidth = shortcutMetrics.horizontalAdvance(*shortcutText_);
    const QRectF capsule(titleX + std::ceil(titleWidth) + 7, pill.center().y() - 8.5, std::ceil(shortcutWidth) + 10,
                         17);
    QPainterPath capsulePath;
    capsulePath.addRoundedRect(capsule, 4.5, 4.5);
    painter.fillPath(capsulePath, dark ? gray(1, 0.13) : gray(0, 0.07));
    painter.setPen(QPen(dark ? gray(1, 0.12) : gray(0, 0.1), 0.75));
    painter.drawPath(capsulePath);
    painter.setFont(shortcutFont_);
    painter.setPen(dark ? gray(1, 0.9) : gray(0, 0.8));
    painter.drawText(capsule, Qt::AlignCenter, *shortcutText_);
}
