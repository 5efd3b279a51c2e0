/*
 * Shows the focused picture in a zoomable canvas with its overlays, in the window or in full
 * screen. Changes of the view model pass through onChanged() to refresh(), which sets contents,
 * then relayoutPicture(), which works out sizes, then layoutOverlays(), which places buttons and
 * bars. Input travels the other way, as calls on the view model. Both kinds of stage follow the
 * same state, so isActiveStage() decides which one takes input. The neighbours of the picture are
 * scaled ahead of time by prepareNeighbours(), so that a step finds them ready.
 */
#include "Views/Browse/BrowseViewerStageView.h"

#include "Engine/Browse/BrowseImageCache.h"
#include "Models/Browse/BrowseBarTexts.h"
#include "Models/Browse/BrowseTextTarget.h"
#include "Models/CanvasGeometry.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Browse/BrowseMiniFilmstripBar.h"
#include "Views/Browse/BrowseStageImageView.h"
#include "Views/Common/ImageMarqueeOverlayView.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioCanvasShadowBackdrop.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/StudioZoomPanCanvas.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Field = BrowseViewModel::Field;

QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// Mouse events pass through the label to the widget beneath, so text on a capsule does not block
// the pointer. The colour goes through WindowText, the role QLabel draws its text with.
QLabel* whiteLabel(const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The previous and next buttons: a white chevron on a dark rounded plate.
class EdgeButton final : public StudioButton {
public:
    EdgeButton(const QString& symbol, QWidget* parent) : StudioButton(parent), symbol_(symbol) {
        setFixedSize(36, 52);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Drawn once per look: a step that enables or disables the button repaints it from the
        // copy, without filling the antialiased plate again (Qt spreads such fills over its pool
        // threads and waits for them, which a busy machine makes long).
        const qreal dpr = devicePixelRatioF();
        // One copy for each enabled state, so switching between them only selects the other
        // pixmap. A copy is drawn again when it is missing, when the pixel ratio changes, as on a
        // move to another screen, or when the size differs.
        QPixmap& look = isEnabled() ? enabledLook_ : disabledLook_;
        if (look.isNull() || look.devicePixelRatio() != dpr || look.deviceIndependentSize() != QSizeF(size())) {
            // At a pixel ratio of 2 the 36 by 52 button gets a pixmap of 72 by 104. Setting the
            // ratio on it lets the drawing below keep using the button's own coordinates.
            look = QPixmap((QSizeF(size()) * dpr).toSize());
            look.setDevicePixelRatio(dpr);
            look.fill(Qt::transparent);
            QPainter painter(&look);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(isEnabled() ? 1 : 0.4);
            QPainterPath plate;
            plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            painter.fillPath(plate, QColor::fromRgbF(0, 0, 0, 0.48f));
            painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 1));
            painter.drawPath(plate);
            // Centred on the plate: 8 + 20 + 8 = 36 across and 16 + 20 + 16 = 52 down.
            SymbolIcons::paint(painter, QRectF(8, 16, 20, 20), symbol_, Qt::white);
        }
        // The painter on the pixmap ended with the block above; a pixmap must not be drawn while a
        // painter is still active on it.
        QPainter(this).drawPixmap(0, 0, look);
    }

private:
    QString symbol_;
    QPixmap enabledLook_;
    QPixmap disabledLook_;
};

// A capsule background for the pill and the PDF bar.
class Capsule final : public QWidget {
public:
    // The dot and the accent fill are public fields that the stage sets right after construction.
    // They do not trigger a repaint by themselves, so a later change would need update().
    Capsule(QColor fill, QColor stroke, QWidget* parent) : QWidget(parent), fill_(fill), stroke_(stroke) {}
    QColor dot;
    bool accentFill = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height turns both ends into half circles at whatever height the
        // layout gives.
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        // The accent is looked up at painting time and so follows the theme, unlike the fixed fill
        // colour, which is ignored in that case.
        painter.fillPath(path, accentFill ? StudioTheme::withOpacity(StudioTheme::accent(this), 0.92) : fill_);
        if (stroke_.alpha() > 0) {
            painter.setPen(QPen(stroke_, 1));
            painter.drawPath(path);
        }
        if (dot.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            // The dot takes 12 to 19 across, and the pill's layout keeps its text clear of it with
            // a wider left margin. At height 31 its top is at (31 - 7) / 2 = 12.
            painter.drawEllipse(QRectF(12, (height() - 7) / 2.0, 7, 7));
        }
    }

private:
    QColor fill_;
    QColor stroke_;
};

// A text or symbol button without chrome.
class PlainButton final : public StudioButton {
public:
    // A symbol takes precedence: when one is given, both sizeHint() and paintEvent() leave the
    // text out.
    PlainButton(const QString& text, const QString& symbol, QWidget* parent) : StudioButton(parent), symbol_(symbol) {
        setText(text);
        setFocusPolicy(Qt::NoFocus);
        setFont(StudioFonts::system(11, QFont::Medium));
    }
    QSize sizeHint() const override {
        if (!symbol_.isEmpty()) return {20, 20};
        return {QFontMetrics(font()).horizontalAdvance(text()) + 4, QFontMetrics(font()).height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1 : 0.35);
        if (!symbol_.isEmpty()) {
            SymbolIcons::paint(painter, QRectF(rect()).adjusted(3, 3, -3, -3), symbol_, Qt::white);
            return;
        }
        painter.setFont(font());
        painter.setPen(StudioTheme::accent(this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QString symbol_;
};

// Used for the backdrop's blur and for the margins in placeShadow(); the two have to agree, or the
// blur would be cut off at the backdrop's edge.
constexpr double shadowRadius = 14;

}  // namespace

// The overlays are children of pictureArea_, not of the canvas content, so they stay in place
// while the picture pans or zooms. The callbacks and connections are set up first, and the closing
// refresh() then brings in the state the view model already holds.
BrowseViewerStageView::BrowseViewerStageView(BrowseViewModel& vm, bool isFullscreen, TextRecognizer* recognizer,
                                             QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      isFullscreen_(isFullscreen),
      textReader_(new BrowseStageTextReader(vm, recognizer, this)),
      pictureArea_(new QWidget(this)),
      canvas_(new StudioZoomPanCanvas(pictureArea_)),
      content_(new QWidget),
      imageView_(new BrowseStageImageView(content_)),
      marquee_(new ImageMarqueeOverlayView(content_)),
      message_(new QLabel(pictureArea_)),
      spinner_(new QProgressBar(pictureArea_)),
      badge_(new Capsule(QColor(), QColor(), pictureArea_)),
      badgeText_(whiteLabel(StudioFonts::system(11, QFont::DemiBold), badge_)),
      previous_(new EdgeButton(QStringLiteral("chevron.backward"), pictureArea_)),
      next_(new EdgeButton(QStringLiteral("chevron.forward"), pictureArea_)),
      pill_(new Capsule(QColor::fromRgbF(0, 0, 0, 0.75f), QColor::fromRgbF(1, 1, 1, 0.14f), pictureArea_)),
      pillText_(whiteLabel(StudioFonts::system(11.5, QFont::DemiBold), pill_)),
      pdfBar_(new Capsule(QColor::fromRgbF(0.2f, 0.2f, 0.22f, 0.85f), QColor::fromRgbF(1, 1, 1, 0.1f), pictureArea_)),
      pdfUp_(new PlainButton(QString(), QStringLiteral("chevron.up"), pdfBar_)),
      pdfDown_(new PlainButton(QString(), QStringLiteral("chevron.down"), pdfBar_)),
      pdfText_(whiteLabel(StudioFonts::monospaced(11), pdfBar_)) {
    setObjectName(isFullscreen ? QStringLiteral("browseFullscreenStage") : QStringLiteral("browseWindowStage"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Copies of large pictures at least as large as this screen, in device pixels.
        const QSize pixels = screen->size() * screen->devicePixelRatio();
        // A screen of 1512 by 982 at a ratio of 2 has 3024 by 1964 device pixels, so its edge
        // counts as 3024; the default is the lower limit. With no primary screen the view model
        // keeps its own value.
        vm_.setViewerScreenEdge(
            std::max(BrowseViewModel::defaultViewerScreenEdge, std::max(pixels.width(), pixels.height())));
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pictureArea_, 1);
    pictureArea_->setAutoFillBackground(true);
    // Canvas and overlays are in no layout, so the filter catches each resize to place them by
    // hand. The hover attribute below is needed for HoverEnter and HoverLeave to be sent at all.
    pictureArea_->installEventFilter(this);
    pictureArea_->setAttribute(Qt::WA_Hover);
    // Full screen has neither divider nor filmstrip, which is why refresh() tests filmstrip_
    // before touching them.
    if (!isFullscreen_) {
        filmstripDivider_ = new StudioDivider(this);
        filmstrip_ = new BrowseMiniFilmstripBar(vm_, this);
        column->addWidget(filmstripDivider_);
        column->addWidget(filmstrip_);
    }
    canvas_->setContent(content_);
    // The canvas moves and resizes content_; watching it keeps the picture, the marquee and the
    // shadow aligned with it.
    content_->installEventFilter(this);
    // The picture covers its whole rectangle: its repaints (animation frames, the marquee) never
    // reach the shadow beneath, whose blur would cost more than the picture.
    content_->setAttribute(Qt::WA_OpaquePaintEvent);
    imageView_->setAttribute(Qt::WA_OpaquePaintEvent);
    if (!isFullscreen_) {
        // A child of the canvas, so it shares the coordinates of content_'s geometry, and lowered
        // so that the picture covers it.
        shadow_ = new StudioCanvasShadowBackdrop(shadowRadius, canvas_);
        shadow_->lower();
    }
    canvas_->onPinchZoom = [this](double factor, bool) { vm_.applySmoothZoom(factor); };
    // Stepping by hand ends the slideshow first, here as with the edge buttons, so that it does
    // not carry on from the picture just chosen.
    canvas_->onFitWheelFlip = [this](int step) {
        vm_.stopSlideshow();
        vm_.navigateByOffset(step, false);
    };
    // The marquee's selection is stored in the view model and returns to the overlay through
    // refresh(), so the view model stays the one place that holds it.
    marquee_->onSelectionChanged = [this](const std::optional<QRectF>& rect) { vm_.setViewerSelectionRect(rect); };
    marquee_->onCopyText = [this](const QString& text) { vm_.copyStageText(text); };

    message_->setFont(StudioFonts::system(13));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // An empty range turns the progress bar into a busy indicator, since no share of the loading
    // is known.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(80, 6);

    auto* badgeRow = new QHBoxLayout(badge_);
    badgeRow->setContentsMargins(9, 4, 9, 4);
    badgeRow->setSpacing(5);
    auto* tick = new QLabel(badge_);
    tick->setPixmap(SymbolIcons::pixmap(QStringLiteral("checkmark.circle.fill"), 14, Qt::white, devicePixelRatioF()));
    badgeRow->addWidget(tick);
    badgeRow->addWidget(badgeText_);
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Valid because badge_ was created as a Capsule above; the same holds for pill_ further down.
    static_cast<Capsule*>(badge_)->accentFill = true;

    InstantTooltip::attach(previous_, lookUp("上一张"), QStringLiteral("←"), StudioTooltipEdge::bottom);
    InstantTooltip::attach(next_, lookUp("下一张"), QStringLiteral("→"), StudioTooltipEdge::bottom);
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        vm_.stopSlideshow();
        vm_.navigateByOffset(-1, false);
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        vm_.stopSlideshow();
        vm_.navigateByOffset(1, false);
    });

    static_cast<Capsule*>(pill_)->dot = QColor::fromRgbF(0.2f, 0.83f, 0.6f, 1);
    auto* pillRow = new QHBoxLayout(pill_);
    // The left margin of 27 is the dot's offset of 12, its width of 7 and a gap of 8.
    pillRow->setContentsMargins(12 + 7 + 8, 6, 12, 6);
    pillRow->setSpacing(8);
    pillRow->addWidget(pillText_);
    auto* pause = new PlainButton(lookUp("暂停 (P)"), QString(), pill_);
    pillRow->addWidget(pause);
    connect(pause, &QAbstractButton::clicked, this, [this] { vm_.stopSlideshow(); });

    auto* pdfRow = new QHBoxLayout(pdfBar_);
    pdfRow->setContentsMargins(8, 8, 8, 8);
    pdfRow->addWidget(pdfUp_);
    pdfRow->addWidget(pdfText_);
    pdfRow->addWidget(pdfDown_);
    pdfUp_->setAccessibleName(lookUp("上一页"));
    pdfDown_->setAccessibleName(lookUp("下一页"));
    connect(pdfUp_, &QAbstractButton::clicked, this, [this] { vm_.turnPDFPage(-1); });
    connect(pdfDown_, &QAbstractButton::clicked, this, [this] { vm_.turnPDFPage(1); });

    // The text layout is looked up by frame, so a new animation frame needs a new input for the
    // marquee.
    connect(imageView_, &BrowseStageImageView::frameChanged, this, [this] { refresh(); });
    // Recognition finishes later than the refresh() that asked for it; this second run lets the
    // marquee know about the text.
    connect(textReader_, &BrowseStageTextReader::read, this, [this] { refresh(); });
    connect(&vm_, &BrowseViewModel::changed, this, &BrowseViewerStageView::onChanged);
    // A neighbour may not be cached yet when the focus moves; once it is loaded, the search for
    // neighbours to scale runs again.
    connect(&vm_, &BrowseViewModel::viewerPicturePreloaded, this, &BrowseViewerStageView::prepareNeighbours);
    refresh();
}

BrowseViewerStageView::~BrowseViewerStageView() = default;

// The full-screen stage needs isFullscreenPresented() to be true and the window stage needs it
// false, so the two are not active at the same time.
bool BrowseViewerStageView::isActiveStage() const {
    if (isFullscreen_) return vm_.isFullscreenPresented();
    return vm_.displayMode() == BrowseDisplayMode::viewer && !vm_.isFullscreenPresented();
}

// A new focus also means new neighbours, so they are prepared too; the other listed fields affect
// only what is on show. Fields not listed leave the stage alone.
void BrowseViewerStageView::onChanged(BrowseViewModel::Field field) {
    switch (field) {
    case Field::focusedURL:
        refresh();
        prepareNeighbours();
        break;
    case Field::viewerImage:
    case Field::viewerAnimatedImage:
    case Field::isLoadingViewerImage:
    case Field::viewerQuarterTurns:
    case Field::isFitToWindow:
    case Field::zoomScale:
    case Field::viewerInteractionMode:
    case Field::viewerSelectionRect:
    case Field::isFullscreenPresented:
    case Field::displayMode:
    case Field::filteredItems:
    case Field::subsetURLs:
    case Field::selectedURLs:
    case Field::hasExplicitViewerPicks:
    case Field::isSlideshowPlaying:
    case Field::slideshowInterval:
    case Field::pdfPageCount:
    case Field::pdfPageNumber:
    case Field::showFilmstripInViewer: refresh(); break;
    default: break;
    }
}

void BrowseViewerStageView::setHoveringCanvas(bool hovering) {
    // Entering can arrive both as Enter and as HoverEnter; the second one changes nothing and
    // stops here. Hovering affects only the edge buttons, so placing the overlays is enough.
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    layoutOverlays();
}

bool BrowseViewerStageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pictureArea_) {
        switch (event->type()) {
        case QEvent::Resize:
            relayoutPicture();
            // Another viewport means another fitted size, so copies scaled for the old one no
            // longer match.
            prepareNeighbours();
            break;
        case QEvent::Enter:
        case QEvent::HoverEnter: setHoveringCanvas(true); break;
        case QEvent::Leave:
        case QEvent::HoverLeave: setHoveringCanvas(false); break;
        default: break;
        }
    } else if (watched == content_) {
        if (event->type() == QEvent::Resize) {
            imageView_->setGeometry(content_->rect());
            marquee_->setGeometry(content_->rect());
            placeShadow();
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // Panning moves content_ without resizing it: its children move along, and only the
            // shadow, a sibling, has to follow.
            placeShadow();
        } else if (event->type() == QEvent::MouseButtonDblClick &&
                   vm_.viewerInteractionMode() == BrowseViewerInteractionMode::panDrag && isActiveStage()) {
            // Consumed, so that content_ does not handle the double click as well. In marquee mode
            // or on the inactive stage the event goes on as usual.
            vm_.toggleActualSizeOrFit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Names the picture whose text is wanted, or nothing while there is no picture, while it is
// loading, in drag mode, or when the other stage is the one on show.
std::optional<BrowseStageTextReader::Key> BrowseViewerStageView::currentKey() const {
    if (!vm_.viewerImage() || vm_.viewerInteractionMode() != BrowseViewerInteractionMode::marqueeSelection ||
        vm_.isLoadingViewerImage() || isFullscreen_ != vm_.isFullscreenPresented()) {
        return std::nullopt;
    }
    const BrowseAnimation& animation = vm_.viewerAnimatedImage();
    const bool animated = animation && !animation->frames.empty();
    // An animation is identified by its first frame, so the key stays the same while it plays; an
    // animation without frames falls back to the still picture. The quarter turns are part of the
    // key, so a turned picture counts as a different one.
    const QImage& first = animated ? animation->frames.front() : *vm_.viewerImage();
    return BrowseStageTextReader::Key{first.cacheKey(), animation != nullptr, vm_.viewerQuarterTurns()};
}

const DetectedTextLayout& BrowseViewerStageView::shownTextLayout() const {
    return textReader_->layout(currentKey(), imageView_->currentFrameIndex());
}

// Sets the stage from the whole state, so it can run for any change. The picture goes in before
// relayoutPicture() sizes it, and the text reader is told last.
void BrowseViewerStageView::refresh() {
    QPalette palette = pictureArea_->palette();
    palette.setColor(QPalette::Window, isFullscreen_ ? QColor(Qt::black) : StudioTheme::canvasBackground(this));
    pictureArea_->setPalette(palette);
    QPalette messagePalette = message_->palette();
    messagePalette.setColor(QPalette::WindowText, StudioTheme::subtleText(this));
    message_->setPalette(messagePalette);

    const bool hasImage = vm_.viewerImage().has_value();
    canvas_->setVisible(hasImage);
    spinner_->setVisible(!hasImage && vm_.isLoadingViewerImage());
    // Picture, spinner and message exclude one another. A picture already there stays on show
    // while isLoadingViewerImage() is true; the spinner appears only when there is nothing to
    // show.
    message_->setVisible(!hasImage && !vm_.isLoadingViewerImage());
    message_->setText(vm_.viewerReadError());
    imageView_->setFitted(vm_.isFitToWindow());
    // Without a picture the old one stays in the view, but the canvas around it is hidden.
    if (hasImage) imageView_->setPicture(*vm_.viewerImage(), vm_.viewerAnimatedImage(), vm_.viewerQuarterTurns());

    badge_->setVisible(!isFullscreen_ && vm_.isFocusedItemPicked());
    badgeText_->setText(L10n::text(QStringLiteral("已勾选 (%1$@)"), QString::number(vm_.selectedURLs().size())));

    pill_->setVisible(vm_.isSlideshowPlaying());
    pillText_->setText(
        L10n::text(QStringLiteral("幻灯片播放 · %1$@s"), BrowseBarTexts::wholeSeconds(vm_.slideshowInterval())));
    pdfBar_->setVisible(vm_.pdfPageCount() >= 2);
    pdfText_->setText(QString::number(vm_.pdfPageNumber()) + QStringLiteral(" / ") +
                      QString::number(vm_.pdfPageCount()));
    // Pages count from 1: on page 1 of 3 only the down button works, on page 3 only the up button.
    // A single page shows no bar.
    pdfUp_->setEnabled(vm_.pdfPageNumber() >= 2);
    pdfDown_->setEnabled(vm_.pdfPageNumber() < vm_.pdfPageCount());

    if (filmstrip_) {
        const bool strip = vm_.showFilmstripInViewer() && !vm_.activeViewerItems().empty();
        filmstrip_->setVisible(strip);
        filmstripDivider_->setVisible(strip);
    }

    ImageMarqueeOverlayView::Input input;
    input.selection = vm_.viewerSelectionRect();
    input.mode = vm_.viewerInteractionMode() == BrowseViewerInteractionMode::marqueeSelection
                     ? ImageMarqueeOverlayView::Mode::marqueeSelection
                     : ImageMarqueeOverlayView::Mode::panDrag;
    if (hasImage) {
        const QSize size = *vm_.viewerPictureSize();
        // An odd number of quarter turns swaps the sides: 4000 by 3000 turned once is 3000 by
        // 4000. The marquee works on the picture as it is shown.
        input.imagePixelSize = vm_.viewerQuarterTurns() % 2 ? QSizeF(size.height(), size.width()) : QSizeF(size);
    }
    const DetectedTextLayout& layout = shownTextLayout();
    input.hasText = !layout.isEmpty();
    // With a marquee drawn, only text inside it is picked.
    input.textHitTest =
        [this](QPointF point, bool wholeLine,
               const std::optional<QRectF>& selection) -> std::optional<ImageMarqueeOverlayView::TextTarget> {
        // The layout is looked up again at each hit test instead of capturing the reference from
        // above, so a later frame or a finished recognition counts without a new input.
        const auto hit = BrowseTextTarget::at(shownTextLayout(), point, wholeLine, selection);
        if (!hit) return std::nullopt;
        return ImageMarqueeOverlayView::TextTarget{hit->rect, hit->text};
    };
    marquee_->setInput(input);
    marquee_->setEnabled(isActiveStage());

    relayoutPicture();
    // The result comes back through the read signal and another refresh(). In drag mode the key is
    // empty.
    textReader_->follow(currentKey());
}

// Works out the fitted size and scale for the current viewport, hands the canvas its configuration
// and ends with the overlays. It runs after each refresh() and each resize of the picture area.
void BrowseViewerStageView::relayoutPicture() {
    const QSizeF viewport(pictureArea_->size());
    canvas_->setGeometry(pictureArea_->rect());
    message_->setGeometry(pictureArea_->rect().adjusted(24, 0, -24, 0));
    spinner_->move((pictureArea_->width() - spinner_->width()) / 2, (pictureArea_->height() - spinner_->height()) / 2);
    if (vm_.viewerImage()) {
        // The whole picture's size also while a screen-size copy of it stands in.
        const QSize bitmap = *vm_.viewerPictureSize();
        const bool odd = vm_.viewerQuarterTurns() % 2 == 1;
        const QSizeF oriented = odd ? QSizeF(bitmap.height(), bitmap.width()) : QSizeF(bitmap);
        const QSizeF fitted = CanvasGeometry::fittedSize(oriented, viewport, pictureMargin());
        const double fittedScale = CanvasGeometry::fittedScale(oriented, viewport, pictureMargin());
        // Both stages write to the same fitted scale, so one that is hidden or has no width must
        // leave it alone. The tolerance also ends the loop through the view model's change signal:
        // once the scale is stored, the next pass finds no difference. From 0.500 to 0.501 nothing
        // is written, to 0.510 it is.
        if (pictureArea_->isVisible() && viewport.width() > 0 && std::abs(vm_.fittedScale() - fittedScale) > 0.002) {
            vm_.setFittedScale(fittedScale);
        }
        // A 4000 by 3000 picture at zoom 0.25 is shown at 1000 by 750. The lower limit of 1
        // matters for thin pictures: one 2 wide would come to 0.5 and vanish.
        displaySize_ = vm_.isFitToWindow() ? fitted
                                           : QSizeF(std::max(oriented.width() * vm_.zoomScale(), 1.0),
                                                    std::max(oriented.height() * vm_.zoomScale(), 1.0));
        StudioZoomPanCanvas::Configuration c;
        c.displaySize = displaySize_;
        c.isFitToWindow = vm_.isFitToWindow();
        c.isEnabled = isActiveStage();
        // In marquee mode a left drag draws the selection, so the canvas must not use it for
        // panning.
        c.allowDirectLeftDragPan = vm_.viewerInteractionMode() == BrowseViewerInteractionMode::panDrag;
        c.allowSpacebarPan = false;
        c.isTextInputActive = false;
        c.edgePadding = isFullscreen_ ? 12 : 24;
        // The token depends only on the focused address: it stays the same through zooming,
        // turning and resizing, and changes with another picture. With nothing focused it has one
        // fixed value.
        c.resetToken = qHash(vm_.focusedURL().value_or(QUrl(QStringLiteral("file:///"))));
        canvas_->configure(c);
    }
    // Runs without a picture too, since the buttons and bars depend on the area's size and not on
    // the picture.
    layoutOverlays();
}

// Scales the next and the previous picture to the size they will have on screen. Only the active,
// visible stage does so, as the size depends on its own viewport.
void BrowseViewerStageView::prepareNeighbours() {
    const std::optional<int> position = vm_.activeViewerFocusedIndex();
    if (!position || !isActiveStage() || !isVisible()) return;
    const BrowseItems& items = vm_.activeViewerItems();
    const QSizeF viewport(pictureArea_->size());
    const double dpr = imageView_->devicePixelRatioF();
    for (const int step : {1, -1}) {
        const int index = *position + step;
        // The first and the last picture have one neighbour only. The size is unsigned, so it is
        // cast before the comparison with an index that can be -1.
        if (index < 0 || index >= int(items.size())) continue;
        const auto cached = BrowseImageCache::shared().viewerPicture(items[std::size_t(index)].cacheKey());
        if (!cached) continue;
        // Where the picture lands when it is shown (a new picture comes fitted and unturned).
        const QSizeF fitted = CanvasGeometry::fittedSize(QSizeF(cached->fullSize), viewport, pictureMargin());
        // Rounded twice on purpose: first to whole widget units, then to device pixels. A fitted
        // width of 800.4 at a ratio of 1.5 gives 800 and then 1200, the real width of an 800-wide
        // widget; rounding once would give 1201. Neither side drops below 1.
        const QSize pixels(std::max(1, int(std::round(std::round(fitted.width()) * dpr))),
                           std::max(1, int(std::round(std::round(fitted.height()) * dpr))));
        imageView_->prepareFitted(cached->image, pixels);
    }
}

// Fits the backdrop around the picture with the blur radius as margin and 5 more at the bottom. A
// picture of 800 by 600 at (100, 50) gets a backdrop of 828 by 633 at (86, 36).
void BrowseViewerStageView::placeShadow() {
    if (!shadow_) return;
    const int r = int(shadowRadius);
    // Around the picture, but never much larger than the viewport: a picture zoomed far in would
    // otherwise make the shadow as large as itself.
    const QRect around = content_->geometry().adjusted(-r, -r, r, r + 5);
    // For a picture 8000 wide in a canvas of 1200 by 800, the backdrop ends at 1228 by 833.
    shadow_->setGeometry(around.intersected(canvas_->rect().adjusted(-r, -r, r, r + 5)));
    // Asks whether content_ would show if the canvas did. isVisible() would be false while the
    // stage is still hidden, and the shadow would then be switched off along with it.
    shadow_->setVisible(content_->isVisibleTo(canvas_));
}

// Places the overlays by hand in the coordinates of pictureArea_. Those with changing text are
// fitted to their content first, because centring needs the final width.
void BrowseViewerStageView::layoutOverlays() {
    const QRect area = pictureArea_->rect();
    badge_->adjustSize();
    badge_->move(12, 12);
    const int count = int(vm_.activeViewerItems().size());
    // With nothing focused the index counts as 0, so the previous button is off. Of five pictures,
    // index 4 leaves only the previous button working.
    const int index = vm_.activeViewerFocusedIndex().value_or(0);
    const bool edges = count > 1 && hovering_;
    previous_->setVisible(edges);
    next_->setVisible(edges);
    previous_->setEnabled(index >= 1);
    next_->setEnabled(index < count - 1);
    previous_->move(16, (area.height() - previous_->height()) / 2);
    next_->move(area.width() - 16 - next_->width(), (area.height() - next_->height()) / 2);
    pill_->adjustSize();
    pill_->move((area.width() - pill_->width()) / 2, 12);
    pdfBar_->adjustSize();
    // Measured from the bottom edge: an area 900 high and a bar 40 high put its top at 788 in full
    // screen and at 850 in the window.
    pdfBar_->move((area.width() - pdfBar_->width()) / 2, area.height() - pdfBar_->height() - (isFullscreen_ ? 72 : 10));
    // Siblings cover one another in stacking order, so raising the overlays keeps them above the
    // canvas, the message and the spinner; of the overlays themselves, the last in the list ends
    // on top.
    for (QWidget* overlay : {badge_, static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_), pill_, pdfBar_}) {
        overlay->raise();
    }
}
