/*
 * Builds the empty-state card, a symbol plate, two wrapping texts and one or two buttons, and
 * adapts it to the width it gets. The constructor fixes the content, while resizeEvent() chooses
 * the button direction and then raises or lowers the minimum heights to fit the wrapped texts. The
 * size hints rely on the layout's height for a given width, so they follow the current button
 * direction as well.
 */
#include "Views/Common/EmptyDropZoneView.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/SymbolPlate.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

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
    // Tells a surrounding layout that the card's height depends on its width; without the flag it
    // would not ask for it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    column->setSpacing(16);
    column->addWidget(new SymbolPlate(icon, 34, this), 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* titleLabel =
        new StudioLabel(title, StudioTheme::Role::primaryText, StudioFonts::system(16, QFont::DemiBold), this);
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setWordWrap(true);
    auto* subtitleLabel = new StudioLabel(subtitle, StudioTheme::Role::subtleText, StudioFonts::system(12.5), this);
    subtitleLabel->setAlignment(Qt::AlignHCenter);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    title_ = titleLabel;
    subtitle_ = subtitleLabel;
    // Box layouts skip hidden widgets, so an empty subtitle leaves no gap below the title.
    subtitleLabel->setVisible(!subtitle.isEmpty());
    column->addLayout(texts);

    auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    // Kept because resizeEvent() turns this layout between a row and a column.
    buttons_ = buttons;
    buttons->setSpacing(10);
    buttons->addStretch();
    primary_ = makeButton(buttonTitle, QStringLiteral("folder.badge.plus"), true, 14, this);
    // The primary button is always present, so its callback is tested at the click; an empty one
    // does nothing.
    connect(primary_, &QAbstractButton::clicked, this, [action = std::move(onPrimaryAction)] {
        if (action) action();
    });
    buttons->addWidget(primary_, 0, Qt::AlignHCenter);
    // The second button needs both a title and a callback, which is why its handler can call the
    // callback untested. The other methods check secondary_ for null.
    if (secondaryActionTitle && onSecondaryAction) {
        secondary_ = makeButton(*secondaryActionTitle, QStringLiteral("doc.on.clipboard"), false, 12, this);
        connect(secondary_, &QAbstractButton::clicked, this, [action = std::move(onSecondaryAction)] { action(); });
        buttons->addWidget(secondary_, 0, Qt::AlignHCenter);
    }
    buttons->addStretch();
    column->addLayout(buttons);
}

QSize EmptyDropZoneView::sizeHint() const { return {maximumCardWidth, heightForWidth(maximumCardWidth)}; }

QSize EmptyDropZoneView::minimumSizeHint() const {
    // Narrower than its buttons side by side, the card stacks them; the texts wrap.
    int widest = 72;
    // Stacked buttons need only the width of the wider one, and never less than the starting 72.
    for (const QWidget* button : {static_cast<const QWidget*>(primary_), static_cast<const QWidget*>(secondary_)}) {
        if (button) widest = std::max(widest, button->sizeHint().width());
    }
    const int width = widest + 2 * contentPadding;
    return {width, heightForWidth(width)};
}

int EmptyDropZoneView::sideBySideButtonsWidth() const {
    int width = primary_->sizeHint().width();
    // The spacing counts only between two buttons: hints of 120 and 110 with a spacing of 10 need
    // 240.
    if (secondary_) width += buttons_->spacing() + secondary_->sizeHint().width();
    return width;
}

void EmptyDropZoneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int inner = width() - 2 * contentPadding;
    // An exact fit still counts as side by side: if the buttons need 240, an inner width of 240
    // keeps the row and 239 stacks them.
    const auto direction = inner >= sideBySideButtonsWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (buttons_->direction() != direction) buttons_->setDirection(direction);
    // Box layouts size an aligned item from its hint; a narrower card needs more height for its
    // wrapped texts, so it asks for it once it knows its width.
    for (QLabel* label : {title_, subtitle_}) {
        const int textHeight = label->heightForWidth(inner);
        // A label without a height for its width returns a negative number and is skipped. Setting
        // the minimum only when it differs keeps the resulting layout passes from repeating
        // without end.
        if (textHeight > 0 && label->minimumHeight() != textHeight) label->setMinimumHeight(textHeight);
    }
    // Comes last because the card's height depends on the button direction and label heights set
    // above. A changed minimum may resize the card and lead back here, where equal values end the
    // cycle.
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
    // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 7 and gaps of 5 units.
    pen.setDashPattern({7 / 1.5, 5 / 1.5});
    painter.strokePath(outline, pen);
}
