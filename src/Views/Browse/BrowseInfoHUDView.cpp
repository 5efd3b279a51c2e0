/*
 * Builds and paints a floating card of picture facts. The constructor lays out the fixed parts and
 * leaves an empty slot between the two dividers; setContent stores the item and its metadata and
 * has rebuildBody fill that slot with a new widget. Whether metadata is present decides between a
 * loading row and the rows of labels and values. shownRows reads the result back from the value
 * labels, and the two buttons only call the functions handed to the constructor.
 */
#include "Views/Browse/BrowseInfoHUDView.h"

#include "Models/Browse/BrowseInfoRows.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioShadow.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The keys are literals with Chinese text, so they have to be decoded as UTF-8 before the lookup.
QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A hairline in white at 0.12 across the card.
class CardDivider final : public QWidget {
public:
    explicit CardDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.12f)); }
};

// A round button that draws nothing but its disc and the cross: an inset of 5 on each side of the
// 20 × 20 square leaves 10 × 10 for the symbol. It takes no focus, so a click leaves the keyboard
// focus where it was.
class CloseButton final : public StudioButton {
public:
    explicit CloseButton(QWidget* parent) : StudioButton(parent) {
        setFixedSize(20, 20);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
        painter.drawEllipse(QRectF(rect()));
        SymbolIcons::paint(painter, QRectF(rect()).adjusted(5, 5, -5, -5), QStringLiteral("xmark"),
                           StudioTheme::color(StudioTheme::Role::subtleText, true));
    }
};

// The format's name on an accent capsule.
class FormatBadge final : public QLabel {
public:
    explicit FormatBadge(QWidget* parent) : QLabel(parent) {
        setFont(StudioFonts::monospaced(9.5, QFont::Bold));
        // These margins count in QLabel's size hint, which is what gives the capsule its room
        // around the text; paintEvent itself just centres the text in the whole rectangle.
        setContentsMargins(6, 2, 6, 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::capsule(painter, QRectF(rect()), StudioTheme::withOpacity(StudioTheme::accent(this), 0.85));
        painter.setFont(font());
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

BrowseInfoHUDView::BrowseInfoHUDView(std::function<void()> onClose, std::function<void()> onReveal, QWidget* parent)
    : QWidget(parent),
      onClose_(std::move(onClose)),
      onReveal_(std::move(onReveal)),
      title_(textLabel(QString(), StudioFonts::system(12.5, QFont::DemiBold), Qt::white, this)),
      badge_(new FormatBadge(this)),
      close_(new CloseButton(this)),
      bodySlot_(new QVBoxLayout),
      reveal_(new StudioBorderedButton(this)) {
    setObjectName(QStringLiteral("browseInfoCard"));
    // The widget is 282 + 2 × 18 = 318 wide; paintEvent takes the margin off again to find the
    // card.
    setFixedWidth(cardWidth + 2 * shadowMargin);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(14 + shadowMargin, 14 + shadowMargin, 14 + shadowMargin, 14 + shadowMargin);
    stack->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // With its size hint ignored, a long name cannot push the badge and the close button out of
    // the fixed width; the title gets what they leave, through its stretch of 1.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(title_, 1);
    titleRow->addSpacing(4);
    titleRow->addWidget(badge_, 0, Qt::AlignVCenter);
    titleRow->addWidget(close_, 0, Qt::AlignVCenter);
    stack->addLayout(titleRow);
    stack->addWidget(new CardDivider(this));
    bodySlot_->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(bodySlot_);
    stack->addWidget(new CardDivider(this));

    auto* actions = new QHBoxLayout;
    reveal_->setSymbol(QStringLiteral("folder"));
    reveal_->setLabel(lookUp("在 Finder 中显示"));
    reveal_->setLabelFont(StudioFonts::system(11));
    actions->addWidget(reveal_);
    actions->addStretch(1);
    actions->addWidget(textLabel(lookUp("I 关闭"), StudioFonts::monospaced(10),
                                 StudioTheme::color(StudioTheme::Role::subtleText, true), this));
    stack->addLayout(actions);

    InstantTooltip::attach(close_, lookUp("关闭信息卡"), QStringLiteral("I"), StudioTooltipEdge::bottom);
    connect(close_, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a host may leave either action out.
        if (onClose_) onClose_();
    });
    connect(reveal_, &QAbstractButton::clicked, this, [this] {
        if (onReveal_) onReveal_();
    });
}

void BrowseInfoHUDView::setContent(const BrowseFileItem& item, const std::optional<BrowseImageMetadata>& metadata) {
    // Equal content keeps the body as it stands, along with any text selected in it. On the first
    // call item_ is still empty and equals no item, so a body is built even when the metadata is
    // missing.
    if (item_ == item && metadata_ == metadata) return;
    item_ = item;
    metadata_ = metadata;
    const QFontMetricsF metrics(title_->font());
    // The name is cut to 282 - 28 - 20 - 8 - 60 = 166 pixels, whether or not the badge shows; the
    // tooltip keeps it whole.
    title_->setText(metrics.elidedText(item.name, Qt::ElideMiddle, cardWidth - 28 - 20 - 8 - 60));
    title_->setToolTip(item.name);
    badge_->setText(metadata ? metadata->formatName : QString());
    badge_->setVisible(metadata && !metadata->formatName.isEmpty());
    rebuildBody();
    // Applies the pending layout changes now instead of with the next layout request, so that
    // adjustSize works from the height of the new body.
    layout()->activate();
    adjustSize();
}

// Also true before the first setContent, since it looks only at the metadata and not at the body.
bool BrowseInfoHUDView::isShowingLoadingRow() const { return !metadata_; }

QStringList BrowseInfoHUDView::shownRows() const {
    QStringList rows;
    if (!body_) return rows;
    // Only value labels carry this object name, so a loading body gives an empty list. The text is
    // the one drawn: a long value comes back with its ellipsis, and its full form is in the
    // tooltip.
    for (QLabel* label : body_->findChildren<QLabel*>(QStringLiteral("infoValue"))) {
        rows << label->property("rowLabel").toString() + QStringLiteral(": ") + label->text();
    }
    return rows;
}

void BrowseInfoHUDView::rebuildBody() {
    if (body_) {
        bodySlot_->removeWidget(body_);
        // The old body leaves the slot at once, so the layout stops counting it, while its
        // deletion waits for the event loop. body_ moves on to the new widget right away, which
        // keeps the old rows out of shownRows.
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    // Placed and shown once filled: rows made under a visible card would wait for a queued show,
    // and the card would take its size without them.
    const auto place = qScopeGuard([this] {
        // Runs on both ways out of the function, the early return after the loading row included.
        bodySlot_->addWidget(body_);
        body_->show();
    });
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QColor subtle = StudioTheme::color(StudioTheme::Role::subtleText, true);
    if (!metadata_) {
        auto* loading = new QHBoxLayout;
        loading->setContentsMargins(0, 6, 0, 6);
        loading->setSpacing(8);
        auto* spinner = new QProgressBar(body_);
        // An empty range turns the bar into Qt's busy indicator, as there is no progress to show.
        spinner->setRange(0, 0);
        spinner->setFixedSize(16, 6);
        spinner->setTextVisible(false);
        loading->addWidget(spinner);
        loading->addWidget(textLabel(lookUp("读取图片信息…"), StudioFonts::system(11.5), subtle, body_));
        loading->addStretch(1);
        column->addLayout(loading);
        return;
    }
    const auto section = [&](const std::vector<BrowseInfoRows::Row>& rows, int spacing) {
        auto* list = new QVBoxLayout;
        list->setSpacing(spacing);
        for (const BrowseInfoRows::Row& row : rows) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            QLabel* label = textLabel(row.label, StudioFonts::system(11), subtle, body_);
            label->setFixedWidth(56);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // One line, cut in the middle, in the card's fixed value column.
            const QFont valueFont = StudioFonts::monospaced(11, QFont::Medium);
            // Padding, label and gap leave 282 - 28 - 56 - 8 = 190 pixels for the value. A change
            // to the label width or the spacing above has to be made here too.
            const int valueWidth = cardWidth - 28 - 56 - 8;
            QLabel* value = textLabel(QFontMetricsF(valueFont).elidedText(row.value, Qt::ElideMiddle, valueWidth),
                                      valueFont, QColor::fromRgbF(1, 1, 1, 0.92f), body_);
            value->setObjectName(QStringLiteral("infoValue"));
            // shownRows pairs each value with its label through this property, so it needs no path
            // to the label widget.
            value->setProperty("rowLabel", row.label);
            value->setToolTip(row.value);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            value->setFixedWidth(valueWidth);
            line->addWidget(label, 0, Qt::AlignTop);
            line->addWidget(value, 1);
            list->addLayout(line);
        }
        column->addLayout(list);
    };
    // Both optionals are set here: setContent assigns them before the call, and missing metadata
    // has already returned above.
    section(BrowseInfoRows::fileRows(*metadata_, item_->url), 6);
    const std::vector<BrowseInfoRows::Row> camera = BrowseInfoRows::cameraRows(*metadata_);
    if (!camera.empty()) {
        column->addWidget(new CardDivider(body_));
        column->addWidget(
            textLabel(lookUp("EXIF 拍摄信息"), StudioFonts::system(10.5, QFont::DemiBold), subtle, body_));
        section(camera, 5);
    }
}

void BrowseInfoHUDView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    // Painted before the fill, so that the card lies over its shadow.
    StudioShadow::paint(painter, this, path, 16, 0.45, QPointF(0, 6));
    painter.fillPath(path, QColor::fromRgbF(0.09f, 0.10f, 0.12f, 0.92f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.drawPath(path);
}
