/*
 * Shows the pictures as a row of cards and reorders them by dragging. refresh() rebuilds the row
 * from the view model's list, reusing cards by item ID, and places a floating copy while a drag
 * runs. A card reports its drag to handleFilmstripDragChanged(), which moves the item in the view
 * model as soon as the target slot changes; the resulting notification leads back to refresh().
 * The order is therefore already final when the drag ends, and only the drag state is left to
 * clear.
 */
#include "Views/Combine/CombineFilmstrip.h"

#include "Models/Combine/CombineFilmstripGeometry.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Combine/CombineViewModel.h"
#include "Views/Combine/CombineFilmstripCard.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioShadow.h"
#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace G = CombineFilmstripGeometry;

namespace {

// The dashed "添加" tile at the end of the row.
class AddTile : public StudioButton {
public:
    explicit AddTile(QWidget* parent) : StudioButton(parent) {
        setFixedSize(int(G::addTileWidth), int(G::cardHeight));
        setAccessibleName(L10n::text(QStringLiteral("添加")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // The inset of 0.6 is half the pen's 1.2 width, so the stroke isn't cut off at the
        // widget's edge.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 6, 6);
        QPen dashed(QColor::fromRgbF(1, 1, 1, 0.22f), 1.2);
        // Dividing by the pen width gives dashes of 5 and gaps of 4 in the painter's own units.
        dashed.setDashPattern({5 / 1.2, 4 / 1.2});  // in pen widths
        painter.strokePath(outline, dashed);
        const QColor ink = StudioTheme::subtleText(this);
        QFont font;
        font.setPointSizeF(10.5);
        const QFontMetricsF metrics(font);
        // The icon of 16, a gap of 4 and the text line are centred as one block, which is why the
        // text starts 20 below `top`.
        const double total = 16 + 4 + metrics.height();
        const double top = (height() - total) / 2;
        SymbolIcons::paint(painter, QRectF((width() - 16) / 2.0, top, 16, 16), QStringLiteral("plus"), ink);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(0, top + 20, width(), metrics.height()), Qt::AlignCenter,
                         L10n::text(QStringLiteral("添加")));
    }
};

// The dragged card's copy that follows the pointer: a little larger, shadowed, click-through.
class FloatingCopy : public QWidget {
public:
    explicit FloatingCopy(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Room for the 1.05 scale and the shadow around the card.
        setFixedSize(int(G::cardWidth) + 2 * margin, int(G::cardHeight) + 2 * margin);
    }
    // Hides QWidget::show(), which isn't virtual, so this version runs only when called through a
    // FloatingCopy pointer; hence the cast in refresh().
    void show(const QImage& oriented, int index) {
        oriented_ = oriented;
        index_ = index;
        QWidget::show();
        update();
    }
    static constexpr int margin = 16;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card(margin, margin, G::cardWidth, G::cardHeight);
        // Moving the origin to the card's centre and back makes the card grow evenly on all sides
        // instead of away from the top left corner.
        painter.translate(card.center());
        painter.scale(1.05, 1.05);
        painter.translate(-card.center());
        QPainterPath outline;
        outline.addRoundedRect(card, 6, 6);
        StudioShadow::paint(painter, this, outline, 8, 0.45, QPointF(0, 4));
        CombineFilmstripThumbnailVisual::paint(painter, card, oriented_, index_, StudioTheme::accent(this), 2);
    }

private:
    QImage oriented_;
    int index_ = 0;
};

}  // namespace

CombineFilmstrip::CombineFilmstrip(CombineViewModel& vm, QWidget* parent)
    : QScrollArea(parent), vm_(&vm), row_(new QWidget), addTile_(new AddTile(row_)), floating_(new FloatingCopy(row_)) {
    // Room for the scroll bar is reserved even when it is hidden, so the strip keeps its height
    // and the cards aren't covered when it appears.
    setFixedHeight(stripHeight + horizontalScrollBar()->sizeHint().height());
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row's size is set by refresh(), so the scroll area must not stretch it.
    setWidgetResizable(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StudioTheme::panelBackground(this));
    setPalette(palette);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(palette);
    row_->setAutoFillBackground(false);
    setWidget(row_);
    floating_->hide();
    connect(addTile_, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->addImagesDialog();
    });
    connect(&vm, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::items || field == CombineViewModel::Field::selectedItemID) refresh();
    });
    refresh();
}

void CombineFilmstrip::refresh() {
    if (!vm_) return;
    const std::vector<CombineItem>& items = vm_->items();
    const int n = int(items.size());
    // 12 + 96·n + 64 + 12: the cards, the add tile and the insets at both ends.
    row_->setFixedSize(int(G::contentWidth(n)), stripHeight);

    QHash<QUuid, CombineFilmstripCard*> kept;
    for (int k = 0; k < n; ++k) {
        const CombineItem& item = items[std::size_t(k)];
        // take() removes the card from cards_, so whatever is left there after the loop belongs to
        // items no longer in the list. Reuse also matters during a drag: the card being dragged
        // must survive each reorder to go on reporting the pointer.
        CombineFilmstripCard* card = cards_.take(item.id);
        if (!card) {
            card = new CombineFilmstripCard(row_);
            // The callbacks hold a copy of the ID and not the index or the item, because both can
            // change whenever the list does.
            const QUuid id = item.id;
            card->onSelect = [this, id] {
                if (vm_) vm_->setSelectedItemID(id);
            };
            card->onRotate = [this, id] {
                if (vm_) vm_->rotateItem(id, 1);
            };
            card->onRemove = [this, id] {
                // Removing the dragged picture ends its drag first, so the refresh that follows
                // doesn't show the other cards as if a drag were still running.
                if (draggingItemID_ == id) draggingItemID_.reset();
                if (vm_) vm_->removeItem(id);
            };
            card->onDragChanged = [this, id](double startX, double currentX) {
                handleFilmstripDragChanged(id, startX, currentX);
            };
            card->onDragEnded = [this] { handleFilmstripDragEnded(); };
            // Qt doesn't show a child added to a parent that is already visible, so this has to be
            // done here.
            card->show();
        }
        card->setItem(item);
        card->setState({k, vm_->selectedItemID() == item.id, draggingItemID_ == item.id, draggingItemID_.has_value()});
        card->move(int(G::slotLeft(k)), int(G::verticalInset));
        kept.insert(item.id, card);
    }
    // Deleted later and not at once, because the removal may have come from the card's own
    // onRemove, which is still running.
    for (CombineFilmstripCard* gone : std::as_const(cards_)) gone->deleteLater();
    cards_ = kept;
    addTile_->move(int(G::slotLeft(n)), int(G::verticalInset));

    // If the dragged item is no longer in the list, find() returns end() and the result is n, the
    // same as with no drag. With three items, dragging the second gives 1; a missing one gives 3,
    // and the copy is hidden.
    const int dragged =
        draggingItemID_ ? int(std::ranges::find(items, *draggingItemID_, &CombineItem::id) - items.begin()) : n;
    auto* floating = static_cast<FloatingCopy*>(floating_);
    if (dragged < n) {
        // The copy's widget is larger than the card by the margin on each side, so it starts that
        // much earlier: a card at x 100 puts the widget at 84.
        floating->move(int(dragFloatingLeftX_) - FloatingCopy::margin, int(G::verticalInset) - FloatingCopy::margin);
        floating->show(CombineFilmstripThumbnailVisual::orientedThumbnail(items[std::size_t(dragged)]), dragged);
        floating->raise();
    } else {
        floating->hide();
    }
}

void CombineFilmstrip::handleFilmstripDragChanged(const QUuid& itemID, double startX, double currentX) {
    if (!vm_) return;
    const std::vector<CombineItem>& items = vm_->items();
    const int n = int(items.size());
    // A single picture has nowhere to go, so no drag begins.
    if (n < 2) return;
    const auto it = std::ranges::find(items, itemID, &CombineItem::id);
    if (it == items.end()) return;
    const int i = int(it - items.begin());
    // Runs once per drag, at its first report. The grab offset is the distance from the card's
    // left edge to the press: a press at 130 on a card starting at 108 gives 22, and a pointer at
    // 250 then puts the card's left edge at 228. The drag state is set before the selection,
    // because a selection change triggers refresh(), which reads it.
    if (draggingItemID_ != itemID) {
        draggingItemID_ = itemID;
        dragGrabOffsetX_ = startX - G::slotLeft(i);
        vm_->setSelectedItemID(itemID);
    }
    const double left = currentX - dragGrabOffsetX_;
    dragFloatingLeftX_ = G::floatingLeft(left, n);
    const int target = G::targetIndex(left, n);
    if (target != i) {
        vm_->moveItem(i, target);  // refreshes through the list's notification
    } else {
        // Within the same slot the list doesn't change and nothing notifies, so the copy has to be
        // moved along by an explicit refresh.
        refresh();
    }
}

void CombineFilmstrip::handleFilmstripDragEnded() {
    // An end without a running drag is ignored, for example after the dragged picture was removed.
    if (!draggingItemID_) return;
    draggingItemID_.reset();
    refresh();
}
