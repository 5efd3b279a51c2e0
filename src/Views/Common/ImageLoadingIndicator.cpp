/*
 * Follows an ImageLoader through its signals and shows its progress in a floating capsule. The
 * start signal launches two timers, one that turns the painted mark and one that reveals the
 * cancel button late; the finish signal stops both. Each signal ends in refresh, which reads the
 * loader's current counts, sets visibility and recentres the capsule.
 */
#include "Views/Common/ImageLoadingIndicator.h"

#include "Models/L10n.h"
#include "State/ImageLoader.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/RoundedFill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int markSize = 14;

}  // namespace

ImageLoadingIndicator::ImageLoadingIndicator(ImageLoader& loader, QWidget* parent, Edge edge)
    : QWidget(parent), loader_(&loader), text_(new QLabel(this)), cancel_(new StudioBorderedButton(this)), edge_(edge) {
    auto* row = new QHBoxLayout(this);
    // The mark is painted and not a child widget, so the layout must keep its space free: 14
    // before it, 14 for it and 8 after it, 36 in all.
    row->setContentsMargins(14 + markSize + 8, 6, 8, 6);
    row->setSpacing(8);
    text_->setFont(StudioFonts::system(12, QFont::DemiBold));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text_->setPalette(palette);
    cancel_->setLabel(L10n::text(QStringLiteral("取消")));
    row->addWidget(text_);
    row->addWidget(cancel_);
    cancel_->hide();
    cancelDelay_.setSingleShot(true);
    cancelDelay_.setInterval(cancelAfterMilliseconds);
    // Steps of 30 degrees every 80 ms make a full turn in 12 steps, a little under one second.
    spin_.setInterval(80);
    connect(&spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
    connect(&cancelDelay_, &QTimer::timeout, this, [this] {
        cancel_->show();
        // The button widens the row, so the capsule has to be resized and centred again.
        place();
    });
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        // The QPointer turns null when the loader is destroyed, so a late click does nothing.
        if (loader_) loader_->cancel();
    });
    connect(&loader, &ImageLoader::started, this, [this] {
        // The button may still be showing from the previous load, since finishing hides the
        // capsule but not the button itself.
        cancel_->hide();
        cancelDelay_.start();
        spin_.start();
        refresh();
    });
    connect(&loader, &ImageLoader::progressed, this, &ImageLoadingIndicator::refresh);
    connect(&loader, &ImageLoader::finished, this, [this] {
        // Stopping the delay keeps the button from appearing after a load that took less than a
        // second.
        cancelDelay_.stop();
        spin_.stop();
        refresh();
    });
    if (parent) parent->installEventFilter(this);
    hide();
}

// The size is adjusted first because centring depends on it: a capsule 200 wide in a host 800 wide
// goes to x = 300. Raising it keeps it above siblings added later.
void ImageLoadingIndicator::place() {
    adjustSize();
    if (const QWidget* host = parentWidget()) {
        const int y = edge_ == Edge::top ? edgeInset : host->height() - height() - edgeInset;
        move((host->width() - width()) / 2, y);
    }
    raise();
}

bool ImageLoadingIndicator::eventFilter(QObject* watched, QEvent* event) {
    // A hidden capsule can skip the resize, because refresh places it again when it is shown.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QWidget::eventFilter(watched, event);
}

// isHidden reports the button's own state, while isVisible would also be false whenever the
// capsule or a parent is hidden.
bool ImageLoadingIndicator::isCancelShown() const { return !cancel_->isHidden(); }

void ImageLoadingIndicator::refresh() {
    const bool loading = loader_ && loader_->isLoading();
    if (loading) {
        text_->setText(L10n::text(QStringLiteral("正在读取图片 %1$@/%2$@"), QString::number(loader_->completed()),
                                  QString::number(loader_->total())));
    }
    setVisible(loading);
    if (loading) place();
}

void ImageLoadingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RoundedFill::capsule(painter, QRectF(rect()), QColor::fromRgbF(0, 0, 0, 0.72f));
    // Twelve spokes, the brightest at the current angle.
    const QPointF centre(14 + markSize / 2.0, height() / 2.0);
    painter.translate(centre);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // Age counts the steps since the lead passed a spoke; adding 12 keeps it from going
        // negative. At angle 90 the lead is spoke 3 with opacity 1.0, spoke 2 has age 1 and 0.93,
        // and spoke 4 has age 11 and 0.23.
        const int age = ((angle_ / 30) - spoke + 12) % 12;
        painter.save();
        painter.rotate(spoke * 30);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 1.0 - age * 0.07), 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -markSize / 2.0 + 1), QPointF(0, -markSize / 4.0));
        painter.restore();
    }
}
