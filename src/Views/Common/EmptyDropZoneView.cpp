#include "Views/Common/EmptyDropZoneView.h"

#include "Platform/SymbolIcons.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSurfaces.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {

class IconPlate : public QWidget {
public:
    IconPlate(const QString& icon, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        painter.fillPath(plate, StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.85));
        painter.setPen(QPen(StudioTheme::border(this), 1));
        painter.drawPath(plate);
        const double side = 34;
        SymbolIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), icon_,
                           StudioTheme::accent(this));
    }

private:
    QString icon_;
};

StudioBorderedButton* makeButton(const QString& title, const QString& symbol, bool prominent, int sidePadding,
                                 QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setSymbol(symbol);
    button->setLabel(title);
    button->setLabelFont(StudioFonts::system(13, QFont::Medium));
    button->setContentsMargins(sidePadding, 7, sidePadding, 7);
    if (prominent) button->setProminent(true);
    return button;
}

}  // namespace

EmptyDropZoneView::EmptyDropZoneView(const QString& icon, const QString& title, const QString& subtitle,
                                     const QString& buttonTitle, const std::optional<QString>& secondaryActionTitle,
                                     std::function<void()> onPrimaryAction, std::function<void()> onSecondaryAction,
                                     QWidget* parent)
    : QWidget(parent) {
    setMaximumWidth(maximumCardWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 36, 36, 36);
    column->setSpacing(16);
    column->addWidget(new IconPlate(icon, this), 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* titleLabel = new StudioLabel(title, StudioTheme::Role::primaryText, StudioFonts::system(16, QFont::DemiBold), this);
    titleLabel->setAlignment(Qt::AlignHCenter);
    auto* subtitleLabel = new StudioLabel(subtitle, StudioTheme::Role::subtleText, StudioFonts::system(12.5), this);
    subtitleLabel->setAlignment(Qt::AlignHCenter);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    subtitle_ = subtitleLabel;
    subtitleLabel->setVisible(!subtitle.isEmpty());
    column->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    primary_ = makeButton(buttonTitle, QStringLiteral("folder.badge.plus"), true, 14, this);
    connect(primary_, &QAbstractButton::clicked, this, [action = std::move(onPrimaryAction)] {
        if (action) action();
    });
    buttons->addWidget(primary_);
    if (secondaryActionTitle && onSecondaryAction) {
        secondary_ = makeButton(*secondaryActionTitle, QStringLiteral("doc.on.clipboard"), false, 12, this);
        connect(secondary_, &QAbstractButton::clicked, this, [action = std::move(onSecondaryAction)] { action(); });
        buttons->addWidget(secondary_);
    }
    buttons->addStretch();
    column->addLayout(buttons);
}

QSize EmptyDropZoneView::sizeHint() const {
    return {maximumCardWidth, heightForWidth(maximumCardWidth)};
}

void EmptyDropZoneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Box layouts size an aligned item from its hint; a narrower card needs more height for its
    // wrapped subtitle, so it asks for it once it knows its width.
    const int subtitleHeight = subtitle_->heightForWidth(width() - 72);
    if (subtitleHeight > 0 && subtitle_->minimumHeight() != subtitleHeight) subtitle_->setMinimumHeight(subtitleHeight);
    const int needed = heightForWidth(width());
    if (needed > 0 && minimumHeight() != needed) setMinimumHeight(needed);
}

void EmptyDropZoneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Drawn inside the edge: inset by half the line width.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 18, 18);
    QPen pen(StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.18), 1.5);
    pen.setDashPattern({7 / 1.5, 5 / 1.5});
    painter.strokePath(outline, pen);
}

ToastBannerView::ToastBannerView(const QString& message, QWidget* parent) : QWidget(parent), message_(message) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToastBannerView::setMessage(const QString& message) {
    message_ = message;
    updateGeometry();
    update();
}

QSize ToastBannerView::sizeHint() const {
    const QFontMetricsF metrics(StudioFonts::system(12.5, QFont::Medium));
    const QRectF text = metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft, message_);
    // Room under the capsule for its shadow (radius 10, 4 points down).
    return {int(std::ceil(text.width())) + 28 + 20, int(std::ceil(std::max(text.height(), metrics.height()))) + 16 + 24};
}

void ToastBannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(10, 6, -10, -18);
    const double radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    StudioShadow::paint(painter, this, path, 10, 0.35, QPointF(0, 4));
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.78f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.drawPath(path);
    painter.setFont(StudioFonts::system(12.5, QFont::Medium));
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, message_);
}

void ToastBannerView::present(QWidget* host) {
    if (!host) return;
    setParent(host);
    adjustSize();
    const QPoint target((host->width() - width()) / 2, host->height() - height() - 16);
    auto* fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade);
    auto* group = new QParallelAnimationGroup(this);
    auto* move = new QPropertyAnimation(this, "pos", group);
    move->setStartValue(QPoint(target.x(), host->height()));
    move->setEndValue(target);
    move->setDuration(200);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    opacity->setDuration(200);
    group->addAnimation(move);
    group->addAnimation(opacity);
    show();
    raise();
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastBannerView::dismiss() {
    QWidget* host = parentWidget();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!host || !fade) {
        hide();
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    auto* move = new QPropertyAnimation(this, "pos", group);
    move->setEndValue(QPoint(x(), host->height()));
    move->setDuration(200);
    auto* opacity = new QPropertyAnimation(fade, "opacity", group);
    opacity->setEndValue(0.0);
    opacity->setDuration(200);
    group->addAnimation(move);
    group->addAnimation(opacity);
    connect(group, &QAbstractAnimation::finished, this, &QWidget::hide);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
