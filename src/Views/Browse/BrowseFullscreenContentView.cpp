/*
 * Shows the fullscreen viewer: a stage filling the view, with a pick badge, an info card, a
 * control pill and a toast laid over it by hand. Model changes arrive in onChanged, which calls
 * refresh, and refresh ends in layoutLayers because new texts change the sizes. The pill has two
 * independent reasons to show, the pointer's hover band and recent zooming, each with its own hide
 * timer. Pointer moves reach the band through an event filter on the whole application, which
 * lasts as long as the view.
 */
#include "Views/Browse/BrowseFullscreenContentView.h"

#include "Models/Browse/BrowseBarTexts.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Platform/Desktop/TimerSource.h"
#include "Views/Browse/BrowseInfoHUDView.h"
#include "Views/Browse/BrowseViewerStageView.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioShadow.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/StudioZoomControlGroup.h"
#include "Views/Common/ToastBannerView.h"
#include "Views/Common/RoundedFill.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using Field = BrowseViewModel::Field;

// The Chinese text itself is the lookup key, so editing a literal also changes the key.
QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// The opacity goes into the alpha of the text colour, not into a widget effect, so only the
// letters are dimmed. The palette is set on the label itself and so wins over the black one
// inherited from the view.
QLabel* pillLabel(const QFont& font, double opacity, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, float(opacity)));
    label->setPalette(palette);
    return label;
}

// The dark capsule of the control pill, with its shadow.
class PillBackground final : public QWidget {
public:
    explicit PillBackground(QWidget* parent) : QWidget(parent) {}
    // Empty space on each side of the capsule, needed because a widget cannot paint outside its
    // own rectangle and the shadow would be cut off. The row's margins and the pill's position
    // both allow for it, so all three must use this one value.
    static constexpr int shadowRoom = 16;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
        QPainterPath capsule;
        // A radius of half the height makes the ends semicircles. A widget 62 high leaves a box of
        // 30 and a radius of 15.
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        // Painted from back to front: shadow, fill, outline. Any other order would lay the shadow
        // or the fill over the edge line.
        StudioShadow::paint(painter, this, capsule, 14, 0.55, QPointF(0, 4));
        painter.fillPath(capsule, QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.88f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
        painter.drawPath(capsule);
    }
};

class PillDivider final : public QWidget {
public:
    explicit PillDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 14); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.2f)); }
};

class BadgeCapsule final : public QWidget {
public:
    // The badge only informs, so mouse events pass through it to the stage underneath.
    explicit BadgeCapsule(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::capsule(painter, QRectF(rect()), StudioTheme::withOpacity(StudioTheme::accent(this), 0.92));
    }
};

StudioBorderedButton* pillButton(const QString& symbol, double pointSize, QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setSymbol(symbol);
    button->setLabelFont(StudioFonts::system(pointSize, QFont::Medium));
    return button;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order written here.
// timers_, badge_ and pill_ must therefore be declared ahead of the timers, labels and buttons
// made from them. A null timers argument selects the system source.
BrowseFullscreenContentView::BrowseFullscreenContentView(BrowseViewModel& vm, TextRecognizer* recognizer,
                                                         QWidget* parent, TimerSource* timers)
    : QWidget(parent),
      vm_(vm),
      timers_(timers ? *timers : TimerSource::system()),
      stage_(new BrowseViewerStageView(vm, true, recognizer, this)),
      badge_(new BadgeCapsule(this)),
      badgeText_(pillLabel(StudioFonts::system(11.5, QFont::DemiBold), 1, badge_)),
      infoCard_(new BrowseInfoHUDView([this] { vm_.setIsShowingInfoHUD(false); },
                                      [this] {
    vm_.exitFullscreen();
    vm_.revealSelectedInFinder();
      },
                                      this)),
pill_(new PillBackground(this)), position_(pillLabel(StudioFonts::monospaced(11.5, QFont::DemiBold), 1, pill_)),
name_(pillLabel(StudioFonts::system(11.5), 0.8, pill_)), size_(pillLabel(StudioFonts::monospaced(11), 0.68, pill_)),
zoom_(new StudioZoomControlGroup(pill_)), mode_(pillButton(QStringLiteral("rectangle.dashed"), 12, pill_)),
slideshow_(pillButton(QStringLiteral("play.fill"), 11.5, pill_)),
pick_(pillButton(QStringLiteral("checkmark.circle"), 12, pill_)), exit_(new StudioBorderedButton(pill_)),
bandHide_(timers_.makeTimer(
    false,
    [this] {
    // Moves the band to its own deadline and not to a clock reading, so a timer that fires
    // slightly early still completes the hide. The deadline is tested first because it may have
    // been cleared in the meantime.
    if (band_.hideDeadline() && band_.advance(*band_.hideDeadline())) refresh();
    })),
zoomHide_(timers_.makeTimer(
    false,
    [this] {
    // Ends only the zoom reason; the pill stays if the hover band still holds it.
    zoomActivityVisible_ = false;
    refresh();
    })),
lastZoomToken_(vm.fullscreenZoomActivityToken()) {
    setObjectName(QStringLiteral("browseFullscreenContent"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto* badgeRow = new QHBoxLayout(badge_);
    badgeRow->setContentsMargins(10, 5, 10, 5);
    badgeRow->setSpacing(5);
    auto* tick = new QLabel(badge_);
    tick->setPixmap(SymbolIcons::pixmap(QStringLiteral("checkmark.circle.fill"), 15, Qt::white, devicePixelRatioF()));
    badgeRow->addWidget(tick);
    badgeRow->addWidget(badgeText_);

    auto* row = new QHBoxLayout(pill_);
    const int room = PillBackground::shadowRoom;
    // Adds the shadow room to the visible padding: 14 + 16 = 30 at the sides and 7 + 16 = 23 above
    // and below, of which 14 and 7 lie inside the capsule.
    row->setContentsMargins(14 + room, 7 + room, 14 + room, 7 + room);
    row->setSpacing(10);
    name_->setMaximumWidth(220);
    for (QWidget* item : std::initializer_list<QWidget*>{position_, name_, size_, new PillDivider(pill_), zoom_, mode_,
                                                         slideshow_, pick_, exit_}) {
        row->addWidget(item, 0, Qt::AlignVCenter);
    }
    exit_->setLabel(lookUp("退出 (Esc)"));
    exit_->setLabelFont(StudioFonts::system(11, QFont::Medium));
    zoom_->setTooltipEdge(StudioTooltipEdge::top);
    // The titles are empty because refresh sets them. The tooltips have to be attached before the
    // first refresh, which fetches them with InstantTooltip::of and uses the result at once.
    InstantTooltip::attach(mode_, QString(), QStringLiteral("V"), StudioTooltipEdge::top);
    InstantTooltip::attach(slideshow_, QString(), QStringLiteral("P"), StudioTooltipEdge::top);
    InstantTooltip::attach(pick_, QString(), QStringLiteral("X"), StudioTooltipEdge::top);

    connect(zoom_, &StudioZoomControlGroup::zoomOutRequested, this, [this] { vm_.zoomOut(); });
    connect(zoom_, &StudioZoomControlGroup::toggleActualOrFitRequested, this, [this] { vm_.toggleActualSizeOrFit(); });
    connect(zoom_, &StudioZoomControlGroup::zoomInRequested, this, [this] { vm_.zoomIn(); });
    connect(mode_, &QAbstractButton::clicked, this, [this] { vm_.toggleViewerInteractionMode(); });
    connect(slideshow_, &QAbstractButton::clicked, this, [this] { vm_.toggleSlideshow(); });
    connect(pick_, &QAbstractButton::clicked, this, [this] { vm_.togglePickFocusedItem(); });
    connect(exit_, &QAbstractButton::clicked, this, [this] { vm_.exitFullscreen(); });
    connect(&vm_, &BrowseViewModel::changed, this, &BrowseFullscreenContentView::onChanged);
    // Moves go to whichever child lies under the pointer, so the view's own mouse handler would
    // miss most of them. Application filters also see moves over widgets without mouse tracking.
    qApp->installEventFilter(this);
    refresh();
}

// The filter comes off before the members are destroyed, so no event can reach band_ or the timers
// while they are going away.
BrowseFullscreenContentView::~BrowseFullscreenContentView() { qApp->removeEventFilter(this); }

bool BrowseFullscreenContentView::isPillShown() const { return band_.isShown() || zoomActivityVisible_; }

// Qt delivers one move to the native window object and then to widgets, and may pass it on to
// their parents; the widget test drops the window's copy. Repeated reports of the same position
// can still occur.
bool BrowseFullscreenContentView::eventFilter(QObject* watched, QEvent* event) {
    // The whole application's pointer moves: the watch never consumes one.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Global coordinates are needed because the local position is relative to whichever widget
        // received the event.
        handlePointer(mouse->globalPosition(), mouse->buttons() & Qt::LeftButton);
    }
    return QWidget::eventFilter(watched, event);
}

// Gives the band the pointer and the top-level window's frame, both in global coordinates, and
// refreshes only when the band reports a change. The first argument is a constant 0, so the
// passing of real time enters only through bandHide_. The timer is synced even without a visible
// change, since a hide may have become pending or been called off.
void BrowseFullscreenContentView::handlePointer(QPointF globalPosition, bool primaryDown) {
    QWidget* host = window();
    const QRectF frame(host->mapToGlobal(QPoint(0, 0)), QSizeF(host->size()));
    if (band_.pointerMoved(0, globalPosition, frame, host->isVisible(), primaryDown)) refresh();
    syncBandHide();
}

// Brings the real timer in line with the band: no deadline stops it, a deadline starts it unless
// it is already running. Restarting on each move would put the hide off for as long as the pointer
// kept moving.
void BrowseFullscreenContentView::syncBandHide() {
    if (!band_.hideDeadline()) {
        bandHide_->stop();
        return;
    }
    if (bandHide_->isActive()) return;  // a pending hide is not restarted
    // hideDelay is in seconds and the timer takes milliseconds, so 1.5 would become 1500. Rounding
    // avoids losing a millisecond to an inexact product.
    bandHide_->start(std::chrono::milliseconds(std::llround(FullscreenHoverBand::hideDelay * 1000)));
}

void BrowseFullscreenContentView::onChanged(BrowseViewModel::Field field) {
    if (field == Field::fullscreenZoomActivityToken) {
        // A signal that brings no new token is not zoom activity and must not bring up the pill.
        // The constructor takes over the current token for the same reason: zooming done before
        // this view existed does not count.
        if (vm_.fullscreenZoomActivityToken() == lastZoomToken_) return;
        lastZoomToken_ = vm_.fullscreenZoomActivityToken();
        zoomActivityVisible_ = true;
        // Has no isActive test, unlike syncBandHide: each new token starts the wait again, so the
        // pill outlasts a run of zoom steps.
        zoomHide_->start(std::chrono::milliseconds(zoomPillMilliseconds));
    }
    // The zoom token is listed as well, because the block above only records the activity and
    // leaves showing the pill to refresh.
    switch (field) {
    case Field::fullscreenZoomActivityToken:
    case Field::selectedURLs:
    case Field::hasExplicitViewerPicks:
    case Field::focusedURL:
    case Field::isShowingInfoHUD:
    case Field::viewerMetadata:
    case Field::toastMessage:
    case Field::filteredItems:
    case Field::subsetURLs:
    case Field::viewerImage:
    case Field::focusedItemDimensions:
    case Field::viewerQuarterTurns:
    case Field::viewerSelectionRect:
    case Field::zoomScale:
    case Field::isFitToWindow:
    case Field::fittedScale:
    case Field::viewerInteractionMode:
    case Field::isSlideshowPlaying:
    case Field::slideshowInterval: refresh(); break;
    default: break;
    }
}

// Rewrites every layer from the model and places them last. It keeps nothing between calls except
// the toast, which is replaced only when its message differs.
void BrowseFullscreenContentView::refresh() {
    badge_->setVisible(vm_.isFocusedItemPicked());
    // Visibility depends on the focused item, but the number is that of the whole selection: with
    // 3 files selected the badge reads 3 on each picked one.
    badgeText_->setText(L10n::text(QStringLiteral("已勾选 (%1$@)"), QString::number(vm_.selectedURLs().size())));

    const std::optional<BrowseFileItem> focused = vm_.focusedItem();
    infoCard_->setVisible(vm_.isShowingInfoHUD() && focused);
    if (focused) infoCard_->setContent(*focused, vm_.viewerMetadata());

    const BrowseItems& items = vm_.activeViewerItems();
    const int subsetCount = vm_.subsetURLs() ? int(vm_.subsetURLs()->size()) : 0;
    // With no focused index -1 is passed, and 0 stands for having no subset.
    position_->setText(BrowseBarTexts::fullscreenPosition(vm_.activeViewerFocusedIndex().value_or(-1),
                                                          int(items.size()), subsetCount));
    name_->setVisible(focused.has_value());
    // Cut to the 220 that the constructor sets as the label's maximum width; the two must agree.
    // Eliding in the middle keeps the start of the name and its extension readable.
    if (focused) name_->setText(QFontMetrics(name_->font()).elidedText(focused->name, Qt::ElideMiddle, 220));
    const std::optional<QSize> dimensions = vm_.liveDisplayDimensions();
    size_->setVisible(dimensions.has_value());
    if (dimensions) {
        size_->setText(QString::number(dimensions->width()) + QStringLiteral(" × ") +
                       QString::number(dimensions->height()));
    }
    StudioZoomControlState zoom;
    zoom.effectiveScale = vm_.effectiveZoomScale();
    zoom.isFitToWindow = vm_.isFitToWindow();
    zoom.isActualSize = vm_.isActualSizeMode();
    zoom_->setState(zoom);
    const bool marquee = vm_.viewerInteractionMode() == BrowseViewerInteractionMode::marqueeSelection;
    const QColor accent = StudioTheme::accent(this);
    mode_->setSymbol(marquee ? QStringLiteral("rectangle.dashed") : QStringLiteral("hand.raised"));
    mode_->setTint(marquee ? accent : QColor());
    mode_->setTextColor(marquee ? accent : QColor());
    InstantTooltip::of(mode_)->setTitle(marquee ? lookUp("当前：框选模式（点击切换为拖拽浏览）")
                                                : lookUp("当前：拖拽浏览模式（点击切换为框选）"));
    const bool playing = vm_.isSlideshowPlaying();
    slideshow_->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    slideshow_->setEnabled(items.size() >= 2);
    slideshow_->setTint(playing ? accent : QColor());
    slideshow_->setTextColor(playing ? accent : QColor());
    InstantTooltip::of(slideshow_)->setTitle(BrowseBarTexts::slideshowTooltip(playing, vm_.slideshowInterval()));
    const bool picked = vm_.isFocusedItemPicked();
    pick_->setSymbol(picked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle"));
    pick_->setTint(picked ? accent : QColor());
    pick_->setTextColor(picked ? accent : QColor());
    InstantTooltip::of(pick_)->setTitle(picked ? lookUp("取消勾选") : lookUp("勾选当前图片"));
    pill_->setVisible(isPillShown());

    const std::optional<QString>& message = vm_.toastMessage();
    // Three cases: no message removes the toast, a different message replaces it, and the same
    // message leaves it alone, so the frequent refreshes while zooming do not recreate it.
    if (!message) {
        if (toast_) toast_->deleteLater();
    } else if (!toast_ || toast_->message() != *message) {
        if (toast_) toast_->deleteLater();
        toast_ = new ToastBannerView(*message, this);
        // A child created after its parent is already visible stays hidden until it is shown
        // explicitly.
        toast_->show();
    }
    layoutLayers();
}

void BrowseFullscreenContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLayers();
}

// Places the layers without a layout, since they overlap. Each is first shrunk or grown to its
// content, because the positions are worked out from the resulting sizes.
void BrowseFullscreenContentView::layoutLayers() {
    stage_->setGeometry(rect());
    badge_->adjustSize();
    badge_->move(16, 16);
    infoCard_->adjustSize();
    const int margin = BrowseInfoHUDView::shadowMargin;
    // Puts the visible card, not its shadow margin, 18 from the top and right. With a view 1000
    // wide, a card widget of 300 and a margin of 20, x is 702; the widget ends at 1002 and the
    // card at 982.
    infoCard_->move(width() - infoCard_->width() + margin - 18, 18 - margin);
    pill_->adjustSize();
    const int room = PillBackground::shadowRoom;
    // Keeps the capsule 18 above the bottom edge. In a view 800 high a pill widget of 62 gets y =
    // 736, ends at 798, and its capsule ends 16 higher, at 782.
    pill_->move((width() - pill_->width()) / 2, height() - 18 - pill_->height() + room);
    if (toast_) {
        toast_->adjustSize();
        // The toast's own widget has 18 points of shadow room under the capsule.
        const int lift = isPillShown() ? 68 : 22;
        // The lift is measured to the visible capsule. At height 800 with a toast widget of 70 and
        // the pill shown, y is 680 and the capsule ends at 732, clear of the pill below it.
        toast_->move((width() - toast_->width()) / 2, height() - lift - toast_->height() + 18);
        toast_->raise();
    }
    // Raised after the toast, so the badge, the card and the pill lie above it where they meet,
    // and the stage stays at the bottom.
    for (QWidget* layer : {badge_, static_cast<QWidget*>(infoCard_), pill_}) layer->raise();
}
