/*
 * Paints a capture pill by hand: a rounded fill chosen from the pressed and hovered state, then
 * the white symbol, alone or followed by its title. The base class is handed the tooltip, shortcut
 * and tap action.
 */
#include "Views/Capture/CaptureActionPillButton.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double symbolSize = 13;
constexpr double symbolGap = 4.5;

}  // namespace

// The base is initialised before content_, so the tooltip texts are read before content is moved
// from. An empty shortcut is passed on as no shortcut.
CaptureActionPillButton::CaptureActionPillButton(Content content, std::function<void()> onTap, QWidget* parent)
    : FloatingTapButton(content.tooltipTitle,
                        content.shortcutHint.isEmpty() ? std::nullopt : std::optional<QString>(content.shortcutHint),
                        StudioTooltipEdge::bottom, std::move(onTap), parent),
      content_(std::move(content)) {
    setCursor(Qt::ArrowCursor);
}

void CaptureActionPillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    // Pressed is tested before hovered, as a pressed pill is normally hovered too.
    if (content_.prominent) {
        fill = isPressed()   ? QColor::fromRgbF(0.16f, 0.45f, 0.92f)
               : isHovered() ? QColor::fromRgbF(0.28f, 0.59f, 1.0f)
                             : QColor::fromRgbF(0.22f, 0.53f, 1.0f);
    } else {
        fill = QColor::fromRgbF(1, 1, 1, isPressed() ? 0.22f : isHovered() ? 0.16f : 0.08f);
    }
    RoundedFill::rect(painter, QRectF(rect()), 7, fill);

    const QFont font = StudioFonts::system(11.5, content_.prominent ? QFont::DemiBold : QFont::Medium);
    const double w = width();
    const double h = height();
    if (content_.title.isEmpty()) {
        SymbolIcons::paint(
            painter, QRectF(std::round((w - symbolSize) / 2), std::round((h - symbolSize) / 2), symbolSize, symbolSize),
            content_.symbol, Qt::white);
        return;
    }
    const QFontMetricsF metrics(font);
    const double titleWidth = metrics.horizontalAdvance(content_.title);
    // Symbol, gap and title are centred as one group: at width 100 with a title 50 wide, (100 -
    // 67.5) / 2 = 16.25 rounds to 16, and the title starts at 33.5.
    const double x0 = std::round((w - (symbolSize + symbolGap + titleWidth)) / 2);
    SymbolIcons::paint(painter, QRectF(x0, std::round((h - symbolSize) / 2), symbolSize, symbolSize), content_.symbol,
                       Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The extra 1 in width keeps rounding from clipping the last glyph.
    painter.drawText(
        QRectF(x0 + symbolSize + symbolGap, std::round((h - metrics.height()) / 2), titleWidth + 1, metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, content_.title);
}
