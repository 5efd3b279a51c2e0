/*
 * Assembles the browser page and keeps it in step with the view model. Widgets are built once in
 * the constructor, and afterwards the changed signal drives the page: onChanged maps each field to
 * a refresh, which reads the state afresh from the view model instead of keeping a copy. The
 * refreshes of the centre and of the overlays both end in layoutCentre, because the widgets inside
 * the centre are placed by hand and not by a Qt layout. The delete alert follows the pending URLs
 * in the same way, and its answer goes back through the view model.
 */
#include "Views/Browse/BrowseWorkspaceView.h"

#include "Models/L10n.h"
#include "Views/Browse/BrowseFullscreenController.h"
#include "Views/Browse/BrowseGridView.h"
#include "Views/Browse/BrowseInfoHUDView.h"
#include "Views/Browse/BrowseOpenPanel.h"
#include "Views/Browse/BrowseQuickStartView.h"
#include "Views/Browse/BrowseSidebarView.h"
#include "Views/Browse/BrowseTopControlBar.h"
#include "Views/Browse/BrowseViewerStageView.h"
#include "Views/Common/DropHighlightView.h"
#include "Views/Common/FileDropTarget.h"
#include "Views/Common/MessageBoxText.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/ToastBannerView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Field = BrowseViewModel::Field;

// A vertical hairline in the border colour.
class VerticalDivider final : public QWidget {
public:
    explicit VerticalDivider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), StudioTheme::border(this)); }
};

// The centre area's canvas colour.
class CentreArea final : public QWidget {
public:
    explicit CentreArea(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), StudioTheme::canvasBackground(this)); }
};

}  // namespace

// The initialisers run in the order the header declares the fields, so centre_ has to stay
// declared ahead of the quick start, grid, stage, card and highlight that take it as parent.
BrowseWorkspaceView::BrowseWorkspaceView(BrowseViewModel& vm, Actions actions, TextRecognizer* recognizer,
                                         QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      actions_(actions),
      sidebar_(new BrowseSidebarView(vm, this)),
      sidebarDivider_(new VerticalDivider(this)),
      topBar_(new BrowseTopControlBar(vm, this)),
      centre_(new CentreArea(this)),
      quickStart_(new BrowseQuickStartView(vm, centre_)),
      grid_(
          new BrowseGridView(vm, {actions.onSendToEditor, actions.onSendToCombine, actions.onSendToCollage}, centre_)),
      stage_(new BrowseViewerStageView(vm, false, recognizer, centre_)),
      infoCard_(new BrowseInfoHUDView([this] { vm_.setIsShowingInfoHUD(false); },
                                      [this] { vm_.revealSelectedInFinder(); }, centre_)),
      dropHighlight_(new DropHighlightView(centre_)),
      bottomBar_(new BrowseBottomControlBar(vm, actions, this)),
      fullscreen_(new BrowseFullscreenController(vm, recognizer, this)) {
    setObjectName(QStringLiteral("browseWorkspace"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    row->addWidget(sidebarDivider_);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar_);
    column->addWidget(new StudioDivider(this));
    // The stretch of 1 gives the centre the height that the two bars and the dividers leave over.
    column->addWidget(centre_, 1);
    column->addWidget(new StudioDivider(this));
    column->addWidget(bottomBar_);
    row->addLayout(column, 1);
    // Lets eventFilter see the centre's own resizes, which showing or hiding the sidebar causes
    // without the page changing size.
    centre_->installEventFilter(this);
    new FileDropTarget(this, dropHighlight_, [self = QPointer<BrowseWorkspaceView>(this)](const QList<QUrl>& urls) {
        // Only the first of a drop opens: a folder in the grid, a picture in the viewer.
        if (self) self->vm_.openURL(urls.front());
    });
    // A panel function that is already set stays in place; only an empty one gets the dialog over
    // this window.
    if (!vm_.openPanel) {
        vm_.openPanel = [this](const std::optional<QUrl>& initial) { return BrowseOpenPanel::run(window(), initial); };
    }
    connect(&vm_, &BrowseViewModel::changed, this, &BrowseWorkspaceView::onChanged);
    // The signal reports only later changes, so whatever the view model already holds is applied
    // once here, including a deletion that is already pending.
    refreshCentre();
    refreshOverlays();
    syncBulkDeleteAlert();
}

BrowseWorkspaceView::~BrowseWorkspaceView() {
    if (alert_) alert_->deleteLater();
}

// A new folder or display mode changes which view is shown and also what may lie over it, so both
// refreshes run. The sidebar fields need only the centre. Fields not listed have no effect on this
// page.
void BrowseWorkspaceView::onChanged(BrowseViewModel::Field field) {
    switch (field) {
    case Field::currentDirectoryURL:
    case Field::displayMode:
        refreshCentre();
        refreshOverlays();
        break;
    case Field::isSidebarVisibleInGrid:
    case Field::isSidebarVisibleInViewer: refreshCentre(); break;
    case Field::isShowingInfoHUD:
    case Field::isFullscreenPresented:
    case Field::focusedURL:
    case Field::filteredItems:
    case Field::viewerMetadata: refreshOverlays(); break;
    case Field::toastMessage: refreshToast(); break;
    case Field::searchFocusToken: topBar_->focusFilterField(); break;
    case Field::pendingBulkDeleteURLs: syncBulkDeleteAlert(); break;
    default: break;
    }
}

// Without a folder only the quick start is visible, whatever the display mode says; with one, the
// mode picks between grid and stage. Hidden views keep existing and are still given their
// geometry.
void BrowseWorkspaceView::refreshCentre() {
    const bool visibleSidebar = vm_.isSidebarVisible();
    sidebar_->setVisible(visibleSidebar);
    sidebarDivider_->setVisible(visibleSidebar);
    const bool hasFolder = vm_.currentDirectoryURL().has_value();
    quickStart_->setVisible(!hasFolder);
    grid_->setVisible(hasFolder && vm_.displayMode() == BrowseDisplayMode::grid);
    stage_->setVisible(hasFolder && vm_.displayMode() == BrowseDisplayMode::viewer);
    layoutCentre();
}

void BrowseWorkspaceView::refreshOverlays() {
    const std::optional<BrowseFileItem> focused = vm_.focusedItem();
    // The card needs a focused item as well as the switch, and stays hidden in the window while
    // full screen is presented. Testing focused here is also what makes dereferencing it on the
    // next line valid.
    const bool card = vm_.isShowingInfoHUD() && !vm_.isFullscreenPresented() && focused;
    if (card) infoCard_->setContent(*focused, vm_.viewerMetadata());
    infoCard_->setVisible(card);
    refreshToast();
    layoutCentre();
}

// Runs for each overlay refresh, not just for a new message, so it has to cope with being called
// again for a toast already on show.
void BrowseWorkspaceView::refreshToast() {
    const std::optional<QString>& message = vm_.toastMessage();
    if (!message || vm_.isFullscreenPresented()) {
        if (toast_) toast_->dismiss();
        return;
    }
    // Leaves a visible toast with the same text alone, so that a change of focus or metadata does
    // not present it anew. A different text gets a new banner, since the text is passed in on
    // construction.
    if (toast_ && toast_->message() == *message && toast_->isVisible()) return;
    if (toast_) toast_->deleteLater();
    toast_ = new ToastBannerView(*message);
    toast_->present(centre_);
    toast_->raise();
}

// Grid, stage and highlight fill the centre. The quick start is centred at its preferred width,
// cut to the width available: a preferred 600 in an area 500 wide becomes 500 at x = 0. Its height
// is then asked for at that width, with the size hint as fallback, as Qt returns -1 for widgets
// whose height does not depend on width.
void BrowseWorkspaceView::layoutCentre() {
    const QRect area = centre_->rect();
    grid_->setGeometry(area);
    stage_->setGeometry(area);
    const QSize card = quickStart_->sizeHint();
    const int width = std::min(card.width(), area.width());
    const int height = quickStart_->heightForWidth(width) > 0 ? quickStart_->heightForWidth(width) : card.height();
    quickStart_->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
    infoCard_->adjustSize();
    const int margin = BrowseInfoHUDView::shadowMargin;
    // The widget is pushed outwards by its shadow margin so that the part inside the margin lies
    // 14 from the top and right edges. With a margin of 20, say, the widget's top would be at -6
    // and its right edge 6 beyond the area.
    infoCard_->move(area.width() - infoCard_->width() + margin - 14, 14 - margin);
    dropHighlight_->setGeometry(area);
    // Raising in this order stacks the highlight over the card, and the toast then goes on top of
    // both.
    for (QWidget* layer : std::initializer_list<QWidget*>{infoCard_, dropHighlight_}) layer->raise();
    if (toast_) toast_->raise();
}

bool BrowseWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre_ && event->type() == QEvent::Resize) layoutCentre();
    // The resize is only observed; the base class result lets the centre handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void BrowseWorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCentre();
}

void BrowseWorkspaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    vm_.restoreInitialDirectoryIfNeeded();
}

void BrowseWorkspaceView::syncBulkDeleteAlert() {
    const std::optional<QList<QUrl>>& pending = vm_.pendingBulkDeleteURLs();
    if (!pending) {
        if (alert_) {
            // Closing the box would emit finished and so run the handler below, which would cancel
            // a deletion that is already gone from the view model.
            alert_->disconnect(this);
            alert_->close();
            alert_->deleteLater();
        }
        return;
    }
    if (alert_) return;
    alert_ = new QMessageBox(this);
    alert_->setObjectName(QStringLiteral("browseBulkTrashAlert"));
    alert_->setIcon(QMessageBox::Warning);
    alert_->setWindowTitle(L10n::text(QStringLiteral("移到废纸篓")));
    alert_->setText(L10n::text(QStringLiteral("移到废纸篓")));
    alert_->setInformativeText(
        L10n::text(QStringLiteral("确定将选中的 %1$@ 张图片移到系统废纸篓吗？可在废纸篓中随时还原。"),
                   QString::number(pending->size())));
    QPushButton* cancel = alert_->addButton(L10n::text(QStringLiteral("取消")), QMessageBox::RejectRole);
    QPushButton* trash = alert_->addButton(L10n::text(QStringLiteral("移到废纸篓")), QMessageBox::DestructiveRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    trash->setObjectName(QStringLiteral("trash"));
    // Return and Escape both land on cancel, so moving the pictures takes a deliberate choice of
    // the other button.
    alert_->setDefaultButton(cancel);
    alert_->setEscapeButton(cancel);
    connect(alert_, &QMessageBox::finished, this, [this, trash] {
        QMessageBox* box = alert_;
        const bool confirmed = box && box->clickedButton() == trash;
        if (box) box->deleteLater();
        // Cleared before the view model is touched, because its change signal can lead back into
        // syncBulkDeleteAlert, which must not find the finished box.
        alert_ = nullptr;
        if (!confirmed) {
            vm_.cancelPendingBulkDelete();
            return;
        }
        // Taken as a copy, since the next step empties the pending list that the deletion still
        // needs.
        const std::optional<QList<QUrl>> urls = vm_.pendingBulkDeleteURLs();
        if (!urls) return;
        vm_.setPendingBulkDeleteURLs(std::nullopt);
        vm_.performDeleteToTrash(*urls);
    });
    MessageBoxText::fit(*alert_);
    // Returns at once instead of blocking, so the answer arrives through the finished handler.
    alert_->open();
}
