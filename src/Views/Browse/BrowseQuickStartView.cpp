/*
 * Shows a start card with a hint, up to four favourite folders and a button that opens the file
 * dialog. The constructor builds the fixed column once; only the row of favourites is rebuilt, at
 * the start and whenever the view model reports a change to them. Clicks go straight to the view
 * model, which does the opening, and the card keeps no state but its current buttons.
 */
#include "Views/Browse/BrowseQuickStartView.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/SymbolPlate.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// One favourite place: its symbol over its title on an 84 × 68 card; the whole card clicks.
class PlaceButton final : public StudioButton {
public:
    PlaceButton(const QString& title, const QString& symbol, QWidget* parent) : StudioButton(parent), symbol_(symbol) {
        setText(title);
        setFixedSize(84, 68);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The inset of half a pixel puts the 1-pixel outline on whole pixels and keeps it inside
        // the widget.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
        QColor fill = StudioTheme::cardBackground(this);
        if (isHovered()) fill = fill.lighter(106);
        painter.fillPath(card, fill);
        painter.setPen(QPen(StudioTheme::border(this), 1));
        painter.drawPath(card);
        // The symbol is centred at x = (84 - 22) / 2 = 31 and covers y from 12 to 34; the title's
        // box below runs from 40 to 58.
        SymbolIcons::paint(painter, QRectF((width() - 22) / 2.0, 12, 22, 22), symbol_, StudioTheme::accent(this));
        painter.setFont(StudioFonts::system(12, QFont::Medium));
        painter.setPen(StudioTheme::primaryText(this));
        painter.drawText(QRectF(2, 40, width() - 4, 18), Qt::AlignCenter,
                         QFontMetricsF(painter.font()).elidedText(text(), Qt::ElideMiddle, width() - 8));
    }

private:
    QString symbol_;
};

}  // namespace

BrowseQuickStartView::BrowseQuickStartView(BrowseViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(vm), favouriteRow_(new QWidget(this)), open_(new StudioBorderedButton(this)) {
    setObjectName(QStringLiteral("browseQuickStart"));
    setMaximumWidth(maximumCardWidth);
    // The height stays at the size hint, so spare room in the host's layout does not stretch the
    // card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(20);
    column->addWidget(new SymbolPlate(QStringLiteral("photo.on.rectangle"), 32, this), 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new StudioLabel(lookUp("快速浏览本地图片"), StudioTheme::Role::primaryText,
                                  StudioFonts::system(17, QFont::DemiBold), this);
    title->setAlignment(Qt::AlignCenter);
    auto* hint =
        new StudioLabel(lookUp("拖入任意文件夹或图片即可开始；Space 窗口大图，Enter 秒进纯黑全屏，按 E 直接编辑"),
                        StudioTheme::Role::subtleText, StudioFonts::system(12.5), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(hint);
    column->addLayout(texts);
    auto* row = new QHBoxLayout(favouriteRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    column->addWidget(favouriteRow_, 0, Qt::AlignHCenter);
    open_->setSymbol(QStringLiteral("folder.badge.plus"));
    open_->setLabel(lookUp("打开文件夹或图片…"));
    open_->setLabelFont(StudioFonts::system(13, QFont::Medium));
    open_->setContentsMargins(16, 7, 16, 7);
    open_->setProminent(true);
    column->addWidget(open_, 0, Qt::AlignHCenter);
    connect(open_, &QAbstractButton::clicked, this, [this] { vm_.openFolderOrImageDialog(); });
    connect(&vm_, &BrowseViewModel::changed, this, [this](BrowseViewModel::Field field) {
        if (field == BrowseViewModel::Field::favoriteFolders) rebuildFavourites();
    });
    // Has to come after favouriteRow_ got its layout above, which the rebuild adds the buttons to.
    rebuildFavourites();
}

// Asks for the full permitted width and takes only the height from the layout, so the wrapping
// hint text does not decide how wide the card wants to be.
QSize BrowseQuickStartView::sizeHint() const { return {maximumCardWidth, QWidget::sizeHint().height()}; }

void BrowseQuickStartView::rebuildFavourites() {
    // Deletion waits for the event loop, so a rebuild set off by a button's own click does not
    // destroy that button while it is still handling the click.
    for (StudioButton* button : favourites_) button->deleteLater();
    favourites_.clear();
    // The cast is unchecked and relies on the constructor giving this row a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(favouriteRow_->layout());
    const std::vector<BrowseFavoriteFolder>& places = vm_.favoriteFolders();
    // Places after the fourth are left out; the order is that of the view model's list.
    for (size_t i = 0; i < places.size() && i < 4; ++i) {
        auto* button = new PlaceButton(places[i].title, places[i].systemImage, favouriteRow_);
        // The handler holds its own copy of the URL, because `places` refers to the view model's
        // list, which may change while the button lives.
        connect(button, &QAbstractButton::clicked, this,
                [this, url = places[i].url] { vm_.openDirectory(url, std::nullopt, true); });
        row->addWidget(button);
        favourites_.push_back(button);
    }
    // A hidden widget takes no space in the column, so without favourites no empty row is left
    // above the open button.
    favouriteRow_->setVisible(!favourites_.empty());
}

void BrowseQuickStartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 18, 18);
    // White at 0.14 vanishes on the light canvas: there the outline is black at the same opacity.
    const float ink = StudioTheme::isDark(this) ? 1.0f : 0.0f;
    // The pen is 1.5 wide and centred on the path, so the inset of 0.75 above keeps the whole line
    // inside the widget.
    QPen pen(QColor::fromRgbF(ink, ink, ink, 0.14f), 1.5);
    // Qt's dash lengths are in pen widths: 7 drawn, 5 left out.
    pen.setDashPattern({7 / 1.5, 5 / 1.5});
    painter.setPen(pen);
    painter.drawPath(outline);
}
