/*
 * Shows the growing long image of a scrolling capture, with an info box over it and a bar of
 * buttons below. The model's changed signal and the pointer coming or going lead to refresh, which
 * rebuilds the buttons when their state differs, shows or hides the bar and asks for a repaint.
 * The image, the info box and even the bar's background are painted by the panel itself; the bar
 * widget just holds the buttons. Clicks leave through the callback given at construction, and the
 * model is only read here.
 */
#include "Views/Capture/ScrollCapturePanel.h"

#include "Models/L10n.h"
#include "Models/Capture/ScrollPanelLayout.h"
#include "State/Capture/ScrollPreview.h"
#include "Views/Capture/PinHoverIconButton.h"
#include "Views/Common/StudioTheme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double iconSide = 26;
constexpr double barSpacing = 4;
constexpr double barHorizontalMargin = 4;
constexpr double barVerticalMargin = 2;
constexpr double barBelow = 4;

QColor glass() { return QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.88f); }

QString text(const char* key) { return L10n::text(QString::fromUtf8(key)); }

}  // namespace

ScrollCapturePanel::ScrollCapturePanel(const ScrollPreview& model, std::function<void(ScrollPanelAction)> perform,
                                       QWidget* parent)
    : QWidget(parent), model_(model), perform_(std::move(perform)), bar_(new QWidget(this)) {
    bar_->setAttribute(Qt::WA_TranslucentBackground);
    connect(&model_, &ScrollPreview::changed, this, &ScrollCapturePanel::refresh);
    refresh();
}

// Copied wins over seeking, and seeking wins over the filter below, so a seek shows its status
// whatever it says. The filter compares translated texts, not flags: rewording a key on one side
// alone would let the routine text through.
std::optional<QString> ScrollCapturePanel::infoLine(const ScrollPreview& model) {
    if (model.copied()) return text("已复制");
    if (model.seeking()) return model.status();
    // The routine running and paused texts are not repeated here.
    if (model.status() != text("缓慢滚动正文") && model.status() != text("已暂停截取")) return model.status();
    return std::nullopt;
}

bool ScrollCapturePanel::barShown() const { return hovering_ || model_.paused(); }

void ScrollCapturePanel::refresh() {
    const std::tuple state{model_.paused(), model_.limited(), model_.busy()};
    // builtFor_ starts empty, which differs from any state, so the constructor's refresh builds
    // the first set. Later calls with the same three flags keep the buttons.
    if (builtFor_ != state) rebuildButtons();
    bar_->setVisible(barShown());
    update();
}

void ScrollCapturePanel::rebuildButtons() {
    qDeleteAll(buttons_);
    buttons_.clear();
    builtFor_ = std::tuple{model_.paused(), model_.limited(), model_.busy()};
    const bool paused = model_.paused();
    const bool busy = model_.busy();
    const struct {
        const char* symbol;
        QString title;
        QString shortcut;
        ScrollPanelAction action;
        bool enabled;
        QString label;
    } icons[] = {
        {paused ? "play.fill" : "pause.fill",
         model_.limited() ? text("已达容量上限")
         : paused         ? text("继续")
                          : text("暂停"),
         paused ? "C" : "Esc", paused ? ScrollPanelAction::resume : ScrollPanelAction::pause,
         !model_.limited() && !busy, paused ? text("继续") : text("暂停")},
        {"pencil", text("编辑"), QStringLiteral("↩"), ScrollPanelAction::edit, !busy, text("编辑")},
        {"doc.on.doc", text("复制"), QStringLiteral("⌘C"), ScrollPanelAction::copy, !busy, text("复制")},
        {"xmark", text("关闭"), paused ? QStringLiteral("Esc") : QString(), ScrollPanelAction::close, !busy,
         text("关闭")},
    };
    for (const auto& icon : icons) {
        // Copied because the click handler outlives the icons array, which ends with this call.
        const auto action = icon.action;
        auto* button = new PinHoverIconButton(
            QString::fromLatin1(icon.symbol), icon.title, icon.shortcut, [this, action] { perform_(action); }, bar_);
        button->setFixedSize(int(iconSide), int(iconSide));
        button->setEnabledState(icon.enabled);
        button->setAccessibleName(icon.label);
        if (!icon.enabled) {
            auto* dimmed = new QGraphicsOpacityEffect(button);
            dimmed->setOpacity(0.42);
            button->setGraphicsEffect(dimmed);
        }
        // A child added to a parent that is already on screen stays hidden until it is shown.
        button->show();
        buttons_.append(button);
    }
    placeBar();
}

void ScrollCapturePanel::placeBar() {
    // Fixed for four buttons: 8 + 26 × 4 + 4 × 3 = 124 wide and 26 + 4 = 30 high, so a 300 wide
    // panel puts the bar at x = 88. A fifth icon needs the factors here changed too.
    const double barWidth = barHorizontalMargin * 2 + iconSide * 4 + barSpacing * 3;
    const double barHeight = iconSide + barVerticalMargin * 2;
    bar_->setGeometry(int((width() - barWidth) / 2), int(height() - barBelow - barHeight), int(barWidth),
                      int(barHeight));
    for (int i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->move(int(barHorizontalMargin + i * (iconSide + barSpacing)), int(barVerticalMargin));
    }
}

QRectF ScrollCapturePanel::previewArea() const {
    // The strip for the bar is taken off even while the bar is hidden, so the image does not jump
    // when it appears. A panel lower than the strip gets an empty area.
    return QRectF(0, 0, width(), std::max(0.0, height() - ScrollPanelLayout::barHeight));
}

void ScrollCapturePanel::resizeEvent(QResizeEvent*) { placeBar(); }

void ScrollCapturePanel::enterEvent(QEnterEvent*) {
    hovering_ = true;
    refresh();
}

void ScrollCapturePanel::leaveEvent(QEvent*) {
    hovering_ = false;
    refresh();
}

void ScrollCapturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The glass is painted here, under the translucent child widget. The 0.375 inset is half the
    // 0.75 pen, which keeps the outline inside the bar's rectangle.
    if (bar_->isVisible()) {
        const QRectF bar = QRectF(bar_->geometry()).adjusted(0.375, 0.375, -0.375, -0.375);
        const double radius = bar.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(glass());
        painter.drawRoundedRect(bar, radius, radius);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 0.75));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bar, radius, radius);
    }
    const QRectF area = previewArea();
    // Without an image the marker and the info box are left out as well; the bar is already
    // painted by now.
    if (model_.preview().isNull() || model_.height() <= 0) return;
    const double sourceWidth = std::max(model_.sourceSize().width(), 1.0);
    // The smaller ratio fits the whole image. An 800 × 4000 source in a 300 × 400 area gets
    // min(0.375, 0.1) = 0.1 and shows as 80 × 400 from x = 110. At offset 1000, with a screen part
    // 800 high, the marker starts 100 down and is 80 high.
    const double scale = std::min(area.width() / sourceWidth, area.height() / model_.height());
    const QSizeF shown(scale * sourceWidth, scale * model_.height());
    const QRectF image(area.left() + (area.width() - shown.width()) / 2,
                       area.top() + (area.height() - shown.height()) / 2, shown.width(), shown.height());
    painter.drawImage(image, model_.preview());
    // The part of the long image the screen shows now, the line drawn inside its edge.
    const QRectF marker(image.left(), image.top() + scale * model_.offset(), shown.width(),
                        scale * model_.sourceSize().height());
    painter.setPen(QPen(StudioTheme::accent(this), 1.5));
    painter.drawRect(marker.adjusted(0.75, 0.75, -0.75, -0.75));

    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    QStringList lines{QStringLiteral("%1 px").arg(model_.height())};
    if (const auto line = infoLine(model_)) lines.append(*line);
    double textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double lineHeight = metrics.height();
    const QSizeF box(textWidth + 10, lines.size() * lineHeight + (lines.size() - 1) * 3 + 10);
    const QRectF boxRect(area.right() - 5 - box.width(), area.top() + 5, box.width(), box.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass());
    painter.drawRoundedRect(boxRect, 7, 7);
    painter.setPen(Qt::white);
    double y = boxRect.top() + 5;
    for (const QString& line : lines) {
        painter.drawText(QRectF(boxRect.left() + 5, y, textWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter, line);
        y += lineHeight + 3;
    }
}
