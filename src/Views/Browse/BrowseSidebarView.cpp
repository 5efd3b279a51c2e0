/*
 * Builds the browser's side column as a scrolling stack of row buttons, with a key hint floating
 * over its bottom edge. The data lives in the view model: when one of four of its fields changes,
 * the whole content widget is replaced, so a row's title, symbol and active mark are fixed when it
 * is built. Clicks go back to the view model, and a change signal from there leads to the next
 * rebuild. Rows and headers are kept in no list but found again as direct children of the content
 * widget, so that parentage matters.
 */
#include "Views/Browse/BrowseSidebarView.h"

#include "Models/Browse/BrowseFolderURL.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Field = BrowseViewModel::Field;

QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// With no folder open b is empty and the answer is false, so no row is marked active. Both sides
// are standardized first, so two spellings of one folder can compare equal.
bool sameFolder(const QUrl& a, const std::optional<QUrl>& b) {
    return b && BrowseFolderURL::standardized(a) == BrowseFolderURL::standardized(*b);
}

// The remove button of a recent row; the row draws its symbol.
class RemoveButton final : public StudioButton {
public:
    using StudioButton::StudioButton;

protected:
    // Left empty because a child paints over its parent: anything drawn here would cover the xmark
    // that the row paints underneath.
    void paintEvent(QPaintEvent*) override {}
};

// One row: symbol and title, accent-filled when it is the open folder; a recent row also shows a
// remove button while hovered.
class SidebarRow final : public StudioButton {
public:
    SidebarRow(const QString& title, const QString& symbol, bool active, bool recent, QWidget* parent)
        : StudioButton(parent), symbol_(symbol), active_(active), recent_(recent) {
        setText(title);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(recent ? 26 : 28);
        if (recent_) {
            remove_ = new RemoveButton(this);
            remove_->setFixedSize(18, 18);
            remove_->setFocusPolicy(Qt::NoFocus);
            remove_->setObjectName(QStringLiteral("browseRecentRemove"));
            remove_->hide();
            connect(this, &StudioButton::hoverChanged, remove_, [this](bool hovered) { remove_->setVisible(hovered); });
        }
    }
    StudioButton* removeButton() const { return remove_; }
    bool isActive() const { return active_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Keeps a gap of 4 at the right edge: a row 180 wide and 26 high puts the button at x 158,
        // y 4.
        if (remove_) remove_->move(width() - 4 - 18, (height() - 18) / 2);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6.5, 6.5);
        if (active_)
            painter.fillPath(shape, StudioTheme::withOpacity(StudioTheme::accent(this), 0.18));
        else if (recent_ && isHovered())
            painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.05f));
        const double symbolSize = recent_ ? 11.5 : 12;
        const QColor symbolColor = active_ ? StudioTheme::accent(this) : StudioTheme::subtleText(this);
        // Points to pixels at 96 dpi, then nine tenths of that: 12 gives 16, then 14.4. The double
        // on the left keeps 96 / 72 from being divided as integers.
        const double side = symbolSize * 96 / 72 * 0.9;
        SymbolIcons::paint(painter, QRectF(8 + (16 - side) / 2, (height() - side) / 2, side, side), symbol_,
                           symbolColor);
        const QFont font =
            StudioFonts::system(recent_ ? 11.5 : 12, active_ && !recent_ ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        const QColor primary = StudioTheme::primaryText(this);
        painter.setPen(active_ ? primary : StudioTheme::withOpacity(primary, 0.84));
        // The title gives way only while the button shows. At width 180 the right limit is 158 - 4
        // = 154 with it and 172 without; as text starts at 31, this leaves 123 or 141 for the
        // title.
        const double right = remove_ && remove_->isVisible() ? remove_->x() - 4 : width() - 8;
        const QRectF textRect(8 + 16 + 7, 0, right - 31, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(text(), Qt::ElideMiddle, textRect.width()));
        if (remove_ && remove_->isVisible()) {
            SymbolIcons::paint(painter, QRectF(remove_->geometry()).adjusted(4, 4, -4, -4), QStringLiteral("xmark"),
                               StudioTheme::subtleText(this));
        }
    }

private:
    QString symbol_;
    bool active_;
    bool recent_;
    StudioButton* remove_ = nullptr;
};

// The floating key hint at the foot of the column.
class SidebarFooter final : public QWidget {
public:
    // The footer lies over the scroll area, so mouse events must pass through it to reach the rows
    // beneath.
    explicit SidebarFooter(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioTheme::withOpacity(StudioTheme::panelBackground(this), 0.95));
        painter.fillRect(QRect(0, 0, width(), 1), StudioTheme::border(this));
        painter.setFont(StudioFonts::monospaced(10.5));
        painter.setPen(StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.75));
        painter.drawText(QRectF(rect()).adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         lookUp("S 收起 · ⌘↑ 上级"));
    }
};

}  // namespace

BrowseSidebarView::BrowseSidebarView(BrowseViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(vm), scroll_(new QScrollArea(this)), footer_(new SidebarFooter(this)) {
    setFixedWidth(columnWidth);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Must be set before rebuild() runs below, since the content's bottom margin is taken from
    // this height.
    footer_->setFixedHeight(int(std::ceil(QFontMetricsF(StudioFonts::monospaced(10.5)).height())) + 14);
    connect(&vm_, &BrowseViewModel::changed, this, [this](Field field) {
        if (field == Field::favoriteFolders || field == Field::recentDirectories || field == Field::subfolders ||
            field == Field::currentDirectoryURL) {
            rebuild();
        }
    });
    rebuild();
}

void BrowseSidebarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
    // No layout holds the footer: it overlaps the bottom of the scroll area, and raise() keeps it
    // on top.
    footer_->setGeometry(0, height() - footer_->height(), width(), footer_->height());
    footer_->raise();
}

void BrowseSidebarView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioTheme::panelBackground(this));
}

// Children come in the order they were created, which rebuild() keeps the same as the order on
// screen. Remove buttons are children of their row, not of content_, so they are left out.
std::vector<StudioButton*> BrowseSidebarView::rows() const {
    std::vector<StudioButton*> result;
    if (!content_) return result;
    for (QObject* child : content_->children()) {
        if (auto* row = dynamic_cast<SidebarRow*>(child)) result.push_back(row);
    }
    return result;
}

QStringList BrowseSidebarView::sectionHeaders() const {
    QStringList result;
    if (!content_) return result;
    for (QObject* child : content_->children()) {
        if (auto* label = dynamic_cast<StudioLabel*>(child)) result << label->text();
    }
    return result;
}

// The old content stays alive inside scroll_ until setWidget at the end. The new one gets its
// layout and rows before it is handed over, as QScrollArea needs the layout in place by then.
void BrowseSidebarView::rebuild() {
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content_);
    // The footer's height is added so that the last row can be scrolled clear of it.
    stack->setContentsMargins(10, 12, 10, 12 + footer_->height());
    stack->setSpacing(16);
    const auto header = [this, stack](const char* text) {
        auto* label = new StudioLabel(lookUp(text), StudioTheme::Role::subtleText,
                                      StudioFonts::system(10.5, QFont::DemiBold), content_);
        label->setContentsMargins(8, 0, 8, 0);
        stack->addWidget(label);
    };
    const auto list = [this, stack] {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(2);
        stack->addLayout(rows);
        return rows;
    };
    const std::optional<QUrl>& current = vm_.currentDirectoryURL();
    header("常用位置");
    QVBoxLayout* favourites = list();
    for (const BrowseFavoriteFolder& place : vm_.favoriteFolders()) {
        auto* row = new SidebarRow(place.title, place.systemImage, sameFolder(place.url, current), false, content_);
        // The URL is copied into the handler, because the list it comes from can change before the
        // click.
        connect(row, &QAbstractButton::clicked, this,
                [this, url = place.url] { vm_.openDirectory(url, std::nullopt, true); });
        favourites->addWidget(row);
    }
    if (!vm_.recentDirectories().isEmpty()) {
        stack->addWidget(new StudioDivider(content_));
        header("最近访问");
        QVBoxLayout* recents = list();
        for (const QUrl& url : vm_.recentDirectories()) {
            auto* row = new SidebarRow(BrowseFolderURL::lastComponent(url), QStringLiteral("clock"),
                                       sameFolder(url, current), true, content_);
            connect(row, &QAbstractButton::clicked, this, [this, url] { vm_.openDirectory(url, std::nullopt, true); });
            // The remove button is a button of its own on top of the row, so a click on it removes
            // the entry without also opening the folder.
            connect(row->removeButton(), &QAbstractButton::clicked, this,
                    [this, url] { vm_.removeRecentDirectory(url); });
            // The row shows just the last path component, so the full path here tells apart two
            // folders of the same name.
            InstantTooltip::attach(row, url.toLocalFile(), std::nullopt, StudioTooltipEdge::bottom);
            recents->addWidget(row);
        }
    }
    const bool canGoUp = vm_.canNavigateToParent();
    // Needs an open folder and at least one row to show. A folder without subfolders still gets
    // the section for its parent row, and one without a parent gets it for its subfolders.
    if (current && (canGoUp || !vm_.subfolders().empty())) {
        stack->addWidget(new StudioDivider(content_));
        header("当前子文件夹");
        QVBoxLayout* folders = list();
        if (canGoUp) {
            auto* up =
                new SidebarRow(lookUp(".. 上一级"), QStringLiteral("arrow.turn.up.left"), false, false, content_);
            connect(up, &QAbstractButton::clicked, this, [this] { vm_.navigateUpToParent(); });
            folders->addWidget(up);
        }
        for (const BrowseSubfolderItem& folder : vm_.subfolders()) {
            auto* row = new SidebarRow(folder.name, QStringLiteral("folder"), false, false, content_);
            connect(row, &QAbstractButton::clicked, this,
                    [this, url = folder.url] { vm_.openDirectory(url, std::nullopt, true); });
            folders->addWidget(row);
        }
    }
    // Takes up the spare height when the rows do not fill the column, so they stay together at the
    // top.
    stack->addStretch(1);
    scroll_->setWidget(content_);  // deletes the previous content
    footer_->raise();
}
