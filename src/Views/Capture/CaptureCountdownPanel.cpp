/*
 * Shows the countdown in a small rounded window that takes no focus. Whether a compositor runs is
 * read once, on construction, and decides both how the corners are cut and how opaque the fill is.
 */
#include "Views/Capture/CaptureCountdownPanel.h"

#include "Models/L10n.h"
#include "Platform/X11/CompositingManager.h"
#include "Platform/X11/X11WindowState.h"
#include "Views/Common/StudioFonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double radius = 16;

// The half-pixel inset lets the 1-wide outline, centred on the path, cover whole pixels: 136 wide
// gives a path from 0.5 to 135.5.
QPainterPath panelShape(const QSizeF& size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

}  // namespace

CaptureCountdownPanel::CaptureCountdownPanel(const QRectF& frame, int number)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      number_(new QLabel(this)),
      translucent_(CompositingManager::isRunning()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setGeometry(frame.toRect());
    // Without a compositor the corners cannot be transparent, so the window itself is cut to the
    // shape.
    if (!translucent_) setMask(QRegion(panelShape(frame.size()).toFillPolygon().toPolygon()));

    // One number at a time, centred: proportional digits do not make it jump.
    number_->setFont(StudioFonts::system(44, QFont::Bold));
    number_->setAlignment(Qt::AlignCenter);
    number_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The fixed positions assume a frame of 136 by 96: 12 + 54 + 30 here and 70 + 16 + 10 for the
    // hint.
    number_->setGeometry(0, 12, 136, 54);  // 30 pt above the bottom edge
    auto* hint = new QLabel(L10n::text(QStringLiteral("延时截屏 · Esc 取消")), this);
    hint->setFont(StudioFonts::system(10.5, QFont::Medium));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 178); background: transparent;"));
    hint->setGeometry(0, 70, 136, 16);  // 10 pt above the bottom edge
    setNumber(number);
    show();
    X11WindowState::joinAllDesktops(winId());
}

void CaptureCountdownPanel::setNumber(int number) { number_->setText(QString::number(number)); }

QString CaptureCountdownPanel::numberText() const { return number_->text(); }

void CaptureCountdownPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = panelShape(size());
    // Fully opaque without a compositor, as nothing would blend the remaining tenth with the
    // desktop.
    painter.fillPath(shape, QColor::fromRgbF(0.08f, 0.09f, 0.12f, translucent_ ? 0.9f : 1.0f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.drawPath(shape);
}
