/*
 * Draws a text link as a button sized from its title, repaints it when the hover state changes and
 * passes its address to the desktop on a click.
 */
#include "Views/Settings/AboutExternalLinkButton.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont linkFont(bool underline) {
    QFont font = StudioFonts::system(12.5, QFont::Medium);
    font.setUnderline(underline);
    return font;
}

}  // namespace

AboutExternalLinkButton::AboutExternalLinkButton(const QString& title, const QUrl& url, QWidget* parent)
    : StudioButton(parent), title_(title), url_(url) {
    setAccessibleName(title);
    setToolTip(url.toString());
    // A widget cursor, not a pushed one: it cannot outlive the hover.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &StudioButton::hoverChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(url_); });
}

// Rounded up so the title is not cut, with 2 to spare: an advance of 80.3 gives 81 + 2 = 83. The
// underline is left out of the measurement, so hovering does not change the size.
QSize AboutExternalLinkButton::sizeHint() const {
    const QFontMetricsF metrics(linkFont(false));
    return {int(std::ceil(metrics.horizontalAdvance(title_))) + 2, int(std::ceil(metrics.height()))};
}

void AboutExternalLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(linkFont(isHovered()));
    painter.setPen(StudioTheme::accent(this));
    painter.drawText(rect(), Qt::AlignCenter, title_);
}
