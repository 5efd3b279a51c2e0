/*
 * Works out where the capture overlay's labels, loupe, action bar, toast and countdown go, and the
 * texts shown with them, without keeping state. Selections are in view coordinates, y down;
 * windowRectInView and screenRect convert from and to desktop coordinates, and regionRecord stores
 * a selection as fractions of the view. Labels and loupe pick a preferred spot, are clamped to a
 * margin and then rounded to whole points. In those clamps max is applied last, so in a view that
 * is too small the left and top margins win.
 */
#include "Models/Capture/CaptureOverlayLayout.h"

#include "Models/EnumTraits.h"
#include "Models/L10n.h"
#include "Models/ShortcutText.h"

#include <algorithm>
#include <cmath>

namespace CaptureOverlayLayout {

using CaptureSelectionGeometry::MagnifierBrightRegion;

double labelPillWidth(double textWidth, double viewWidth) {
    // Rounding up before adding 20 keeps a fractional text width from being clipped: 81.3 gives
    // 102.
    return std::min(std::ceil(textWidth) + 20, viewWidth - 32);
}

QPointF sizeLabelOrigin(const QRectF& r, double pillWidth, QSizeF view) {
    // Sits above the selection when there are 32 points of room, otherwise inside its top edge: a
    // top of 100 gives 72, a top of 10 gives 18.
    double y = r.y() >= 32 ? r.y() - 28 : std::max(r.y() + 8, 8.0);
    y = std::round(std::max(std::min(y, view.height() - 32), 8.0));
    // Two clamps: the first keeps 110 points to the right edge whatever the pill's width, the
    // second uses the real width. In a view of 1000 with a pill of 150, 950 becomes 890, then 842.
    double x = std::max(std::min(r.x(), view.width() - 110), 8.0);
    x = std::round(std::max(std::min(x, view.width() - pillWidth - 8), 8.0));
    return {x, y};
}

QPointF sizeLabelOrigin(const QRectF& r, double pillWidth, QSizeF view, const std::optional<QRectF>& topHint) {
    const QPointF origin = sizeLabelOrigin(r, pillWidth, view);
    const QRectF label(origin, QSizeF(pillWidth, pillHeight));
    // Only a real overlap moves the label, and then just downwards to 6 points below the hint.
    if (!topHint || !label.intersects(*topHint)) return origin;
    return {origin.x(), std::round(topHint->bottom() + 6)};
}

QRectF topHintFrame(double pillWidth, QSizeF view) {
    return {topHintOrigin(pillWidth, view), QSizeF(pillWidth, pillHeight)};
}

QPointF windowLabelOrigin(const QRectF& k, double pillWidth, QSizeF view) {
    const double x =
        std::round(std::max(std::min(k.x() + k.width() / 2 - pillWidth / 2, view.width() - pillWidth - 8), 8.0));
    // 14 points below the window's top but no higher than 54, unless the view is too short: a
    // window at 0 gets 54.
    const double y = std::round(std::max(std::min(std::max(k.y() + 14, 54.0), view.height() - 32), 8.0));
    return {x, y};
}

QPointF topHintOrigin(double pillWidth, QSizeF view) {
    const double x =
        std::round(std::max(std::min(view.width() / 2 - pillWidth / 2, view.width() - pillWidth - 8), 8.0));
    const double y = std::round(std::max(std::min(18.0, view.height() - 32), 8.0));
    return {x, y};
}

QPointF loupeOrigin(QPointF p, QSizeF view) {
    const double w = loupeSize.width();
    const double h = loupeSize.height();
    // Goes to the pointer's other side when the right lacks room. Each axis decides for itself, so
    // near the bottom right corner the loupe sits above and to the left.
    double x = p.x() + 20 + w > view.width() - 10 ? p.x() - 20 - w : p.x() + 20;
    x = std::round(std::max(std::min(x, view.width() - w - 10), 10.0));
    double y = p.y() + 20 + h > view.height() - 10 ? p.y() - 20 - h : p.y() + 20;
    y = std::round(std::max(std::min(y, view.height() - h - 10), 10.0));
    return {x, y};
}

QRectF loupeImageArea(QPointF origin) { return QRectF(origin.x() + 11, origin.y() + 10, 110, 110); }

QRectF loupeBrightRect(MagnifierBrightRegion region, const QRectF& a) {
    const double hw = a.width() / 2;
    const double hh = a.height() / 2;
    switch (region) {
    case MagnifierBrightRegion::topLeft: return QRectF(a.x(), a.y(), hw, hh);
    case MagnifierBrightRegion::topRight: return QRectF(a.x() + hw, a.y(), hw, hh);
    case MagnifierBrightRegion::bottomLeft: return QRectF(a.x(), a.y() + hh, hw, hh);
    case MagnifierBrightRegion::bottomRight: return QRectF(a.x() + hw, a.y() + hh, hw, hh);
    case MagnifierBrightRegion::leftHalf: return QRectF(a.x(), a.y(), hw, a.height());
    case MagnifierBrightRegion::rightHalf: return QRectF(a.x() + hw, a.y(), hw, a.height());
    case MagnifierBrightRegion::topHalf: return QRectF(a.x(), a.y(), a.width(), hh);
    case MagnifierBrightRegion::bottomHalf: return QRectF(a.x(), a.y() + hh, a.width(), hh);
    }
    return a;
}

QRectF borderRect(const QRectF& r) {
    // The half point centres a one-point line on whole points, and the 1 taken off keeps the far
    // edge inside: x 10 with width 100 runs from 10.5 to 109.5.
    return QRectF(std::floor(r.x()) + 0.5, std::floor(r.y()) + 0.5, std::max(std::round(r.width()) - 1, 1.0),
                  std::max(std::round(r.height()) - 1, 1.0));
}

QRectF actionBarFrame(const QRectF& r, QSizeF view) {
    const double w = actionBarSize.width();
    const double h = actionBarSize.height();
    // Lines up with the selection's right edge, or with its left edge when the bar would stick out
    // on the left.
    double x = r.x() + r.width() - w;
    if (x < 10) x = r.x();
    double y = r.y() + r.height() + 10;
    // Below the selection first, then above it.
    if (y + h > view.height() - 10) y = r.y() - h - 10;
    x = std::max(std::min(x, view.width() - w - 10), 10.0);
    // Neither side has room, as with a selection filling the view, so the bar goes inside the
    // selection's bottom edge.
    if (y < 10) y = std::max(std::min(r.y() + r.height() - h - 10, view.height() - h - 10), 10.0);
    return QRectF(std::round(x), std::round(y), w, h);
}

namespace {

// A sliver that rounds to 0 pixels is still reported as 1.
long long pixels(double points, double scale) { return std::max(std::llround(points * scale), 1LL); }

}  // namespace

QString pixelSizeText(QSizeF size, double scale) {
    // 200.5 by 100 points at scale 1.5 reads "301 × 150".
    return QStringLiteral("%1 × %2").arg(pixels(size.width(), scale)).arg(pixels(size.height(), scale));
}

QString windowLabelText(const CapturableWindowInfo& window, double scale) {
    QString text = window.appName;
    if (!window.title.isEmpty()) text += QStringLiteral(" — ") + window.title;
    // arg() binds to the literal alone, before the joining, so a "%1" in a window title is left as
    // it is.
    return text + QStringLiteral("  (%1 × %2)")
                      .arg(std::llround(window.frame.width() * scale))
                      .arg(std::llround(window.frame.height() * scale));
}

QRectF windowRectInView(const CapturableWindowInfo& window, const QRectF& displayFrame, QSizeF view) {
    // A window at x 2000 on a display starting at 1920 lands at 80.
    const QRectF k = window.frame.translated(-displayFrame.topLeft());
    // Parts beyond the view are cut off; a window wholly outside gives an empty rectangle.
    return k.intersected(QRectF(QPointF(0, 0), view));
}

CaptureRegionRecord regionRecord(std::uint32_t displayID, const QRectF& s, QSizeF view) {
    // A view side under one point is not divided by.
    const double w = view.width() >= 1 ? view.width() : 1;
    const double h = view.height() >= 1 ? view.height() : 1;
    // Each fraction is clamped separately: x 480 in a view 1920 wide is stored as 0.25, and a
    // negative x as 0.
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return CaptureRegionRecord{displayID,
                               QRectF(unit(s.x() / w), unit(s.y() / h), unit(s.width() / w), unit(s.height() / h))};
}

QRectF screenRect(const QRectF& displayFrame, const QRectF& s) {
    return QRectF(displayFrame.x() + s.x(), displayFrame.y() + s.y(), s.width(), s.height());
}

QString modeInstruction(CaptureOverlayMode mode) {
    switch (mode) {
    case CaptureOverlayMode::areaOrWindow:
        return ShortcutText::forDisplay(L10n::text(
            QStringLiteral("拖拽框选（按住 Z 放大 / ⌘ 慢速 / Space 平移 / ⇧ 正方形 / ⌥ 中心）· WASD 调大小 / "
                           "HJKL·方向键平移 · Space 窗口 · Esc 取消")));
    case CaptureOverlayMode::scrollingDirect: return L10n::text(QStringLiteral("框选可滚动正文，避开固定栏和滚动条"));
    case CaptureOverlayMode::ocrDirect:
        return ShortcutText::forDisplay(
            L10n::text(QStringLiteral("OCR 文字识别 · 拖拽框选（按住 Z 放大 / ⌘ 慢速对齐）· Esc 取消")));
    }
    return {};
}

QString windowModeHint(WindowCaptureShadowStyle shadowStyle) {
    // The style's raw value is a translation key itself, so it is looked up before it goes into
    // the sentence.
    return ShortcutText::forDisplay(L10n::text(
        QStringLiteral("窗口截屏（%1$@）· 单击截取 · ⌘C 复制 / ⌘P 贴图 / ⌘T OCR / ⌘S 保存 · Space 切回区域 · Esc 取消"),
        L10n::text(rawValue(shadowStyle))));
}

std::optional<QString> precisionStatusHint(std::optional<double> zoomScale, bool precision) {
    QString key;
    // No hint when neither zoom nor slow mode is active.
    if (!zoomScale && !precision) return std::nullopt;
    if (!zoomScale)
        key = QStringLiteral("⌘ 慢速精准对齐（0.25× 速度 · 松开 ⌘ 平滑恢复）");
    else if (!precision)
        key = QStringLiteral("局部放大 %.1f×（滚轮调整 2×–6× · 松开 Z 还原）");
    else
        key = QStringLiteral("局部放大 %.1f×（滚轮 2×–6×）· ⌘ 慢速对齐 0.25× · 松开 Z 还原");
    // Looked up with "%.1f" still in it, so one entry serves every zoom factor; a translation must
    // keep that marker for the number to appear.
    QString text = L10n::text(key);
    // Formatted without the locale: a German locale still shows "2.5".
    if (zoomScale) text.replace(QStringLiteral("%.1f"), QString::number(*zoomScale, 'f', 1));
    return ShortcutText::forDisplay(text);
}

// Text 50 wide gives 106, raised to 160; text 300 wide gives 356.
double toastWidth(double textWidth) { return std::clamp(std::ceil(textWidth) + 56, 160.0, 460.0); }

QRectF toastFrame(double width, const QRectF& v) {
    const double x = std::round(v.x() + v.width() / 2 - width / 2);
    // Leaves 64 points between the toast's bottom and that of v.
    const double y = std::round(v.y() + v.height() - 64 - toastHeight);
    return QRectF(x, y, width, toastHeight);
}

QRectF countdownFrame(const QRectF& v) {
    return QRectF(QPointF(std::round(v.x() + v.width() / 2 - countdownSize.width() / 2), std::round(v.y() + 54)),
                  countdownSize);
}

}  // namespace CaptureOverlayLayout
