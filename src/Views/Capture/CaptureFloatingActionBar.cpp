/*
 * Builds a fixed row of pill buttons from a constant table and paints the rounded bar behind them.
 * A click ends in one of two callbacks: onAction with the pill's action, or onCancel for the pill
 * that has none. Positions come straight from the table, with no layout object involved.
 */
#include "Views/Capture/CaptureFloatingActionBar.h"

#include "Models/Capture/CaptureOverlayLayout.h"
#include "Models/L10n.h"
#include "Views/Capture/CaptureActionPillButton.h"
#include "Views/Common/StudioInstantTooltipController.h"

#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace {

struct Pill {
    std::optional<CaptureOverlayAction> action;  // none: the close pill
    const char* title;
    const char* symbol;
    const char* tooltip;
    const char* shortcut;
    bool prominent;
    // Left edge in the bar, worked out by hand as the previous x + width + 4: the second pill is
    // at 6 + 66 + 4 = 76. Changing a width means moving the pills after it; the last ends at 394 +
    // 30 = 424, which with the 6 pt end makes a 430 pt bar.
    int x;
    int width;
};

// Left to right; 4 pt between pills, 6 pt at both ends.
constexpr Pill pills[] = {
    {CaptureOverlayAction::edit, "编辑", "pencil", "进入编辑", "E / ↩", true, 6, 66},
    {CaptureOverlayAction::copy, "复制", "doc.on.doc", "复制到剪贴板", "⌘C", false, 76, 66},
    {CaptureOverlayAction::pin, "贴图", "pin", "置顶贴图", "⌘P", false, 146, 66},
    {CaptureOverlayAction::ocr, "OCR", "text.viewfinder", "离线文字识别", "⌘T", false, 216, 68},
    {CaptureOverlayAction::quickSave, "保存", "square.and.arrow.down", "快速保存", "⌘S", false, 288, 66},
    {CaptureOverlayAction::scrolling, "", "arrow.up.and.down", "滚动截图", "", false, 358, 32},
    {std::nullopt, "", "xmark", "关闭", "Esc", false, 394, 30},
};

}  // namespace

CaptureFloatingActionBar::CaptureFloatingActionBar(std::function<void(CaptureOverlayAction)> onAction,
                                                   std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent) {
    resize(CaptureOverlayLayout::actionBarSize.toSize());
    for (const Pill& pill : pills) {
        const QString title = QString::fromUtf8(pill.title);
        // An empty title marks a pill with a symbol alone and skips the translation lookup.
        CaptureActionPillButton::Content content{
            .title = title.isEmpty() ? title : L10n::text(title),
            .symbol = QString::fromUtf8(pill.symbol),
            .tooltipTitle = L10n::text(QString::fromUtf8(pill.tooltip)),
            .shortcutHint = QString::fromUtf8(pill.shortcut),
            .prominent = pill.prominent,
        };
        const std::optional<CaptureOverlayAction> action = pill.action;
        // The lambda holds its own copies of both callbacks and the action, so it needs nothing
        // from this constructor later. The bar, as parent, deletes the button.
        auto* button = new CaptureActionPillButton(
            content, [onAction, onCancel, action] { action ? onAction(*action) : onCancel(); }, this);
        button->setGeometry(pill.x, 5, pill.width, 28);
        buttons_.append(button);
    }
}

void CaptureFloatingActionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // Half a point in on each side keeps the 1 pt outline, which is centred on the path, inside
    // the widget.
    bar.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    painter.fillPath(bar, QColor::fromRgbF(0.09f, 0.10f, 0.125f, 0.95f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.drawPath(bar);
}

void CaptureFloatingActionBar::hideEvent(QHideEvent*) { StudioInstantTooltipController::shared().hideAll(); }
