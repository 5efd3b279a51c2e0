/*
 * Builds the browser's bottom row of buttons and keeps it in step with the view model. Clicks go
 * to vm_ or to the callbacks in actions_, and the click handlers touch no button themselves: the
 * model's changed signal leads to refresh, which reads the state anew and sets visibility,
 * enabling, titles and tints. overflowState works out from the measured width and the display mode
 * which groups fit. Both refresh and fillOverflowMenu ask it, so a group that refresh hides for
 * lack of room is offered by the menu instead.
 */
#include "Views/Browse/BrowseBottomControlBar.h"

#include "Models/Browse/BrowseBarTexts.h"
#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Common/ImageOCRButton.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/DestructiveMark.h"

#include <QMenu>

namespace {

using Field = BrowseViewModel::Field;

// Shows a toggle as on by giving its tint and its text the same accent colour. Off passes a
// default-constructed QColor, which is invalid, so turning a button off goes through the same two
// setters as turning it on.
void setTinted(StudioBorderedButton* button, bool tinted) {
    const QColor accent = tinted ? StudioTheme::accent(button) : QColor();
    button->setTint(accent);
    button->setTextColor(accent);
}

}  // namespace

// State-dependent texts given here are only starting values. The slideshow tooltip, for one, still
// holds the raw %1$@ placeholder until refresh puts in the real interval.
BrowseBottomControlBar::BrowseBottomControlBar(BrowseViewModel& vm, Actions actions, QWidget* parent)
    : StudioCommandBar(lookUp("更多浏览操作"), 24, StudioTooltipEdge::top, parent),
      vm_(vm),
      actions_(std::move(actions)),
      open_(labelledButton("打开", "folder", "打开文件夹或图片", "⌘O")),
      reveal_(iconButton("arrow.up.forward.app", "在 Finder 中显示", "⌘R")),
      trash_(iconButton("trash", "移到废纸篓", "Delete")),
      divider_(new StudioBarDivider(16, 0)),
      position_(
          new StudioLabel(QString(), StudioTheme::Role::primaryText, StudioFonts::monospaced(11, QFont::DemiBold))),
      status_(new StudioLabel(QString(), StudioTheme::Role::subtleText, StudioFonts::monospaced(11))),
      pick_(iconButton("checkmark.circle", "随手勾选当前图", "X")),
      rotateLeft_(iconButton("rotate.left", "向左临时旋转 90°（不改原图）", "[")),
      rotateRight_(iconButton("rotate.right", "向右临时旋转 90°（不改原图）", "R")),
      filmstrip_(iconButton("film", "显示底部胶片条", "F")),
      slideshow_(iconButton("play.fill", "幻灯片播放（%1$@ 秒）", "P")),
      ocr_(new ImageOCRButton),
      combine_(labelledButton("拼图", "square.stack.3d.down.right", "发送选中图片到拼图", nullptr)),
      collage_(labelledButton("拼贴", "rectangle.split.2x2", "发送选中图片到拼贴（最多 9 张）", nullptr)),
      edit_(labelledButton("编辑", "square.and.pencil", "发送到编辑（支持 ⌘S 原图保存）", "E")),
      copy_(labelledButton("复制", "doc.on.doc", "复制图片到剪贴板", "⌘C")),
      export_(labelledButton("导出", "square.and.arrow.up", "导出当前图片", "⌘E")) {
    edit_->setProminent(true);
    status_->setMinimumWidth(40);
    // Ignored takes the label's text width out of the layout's sums, so a long file name cannot
    // push the buttons aside or widen the bar. The label gets the spare width through its stretch
    // of 1 below, and the minimum of 40 keeps it from vanishing.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layOut(12, 6,
           {open_, reveal_, trash_, divider_, position_, Item(status_, 1), Item::gap(4), pick_, rotateLeft_,
            rotateRight_, filmstrip_, slideshow_, ocr_, combine_, collage_, edit_, copy_, export_, overflowButton()});

    // Turns a BrowseViewModel method without arguments into a slot. The inner lambda copies the
    // member pointer, because the parameter is gone by the time a click arrives, and it takes no
    // argument, so the checked flag of clicked is dropped.
    const auto call = [this](void (BrowseViewModel::*member)()) { return [this, member] { (vm_.*member)(); }; };
    connect(open_, &QAbstractButton::clicked, this, call(&BrowseViewModel::openFolderOrImageDialog));
    connect(reveal_, &QAbstractButton::clicked, this, call(&BrowseViewModel::revealSelectedInFinder));
    connect(trash_, &QAbstractButton::clicked, this, call(&BrowseViewModel::requestDeleteSelected));
    connect(pick_, &QAbstractButton::clicked, this, call(&BrowseViewModel::togglePickFocusedItem));
    connect(rotateLeft_, &QAbstractButton::clicked, this, call(&BrowseViewModel::rotateViewerLeft90));
    connect(rotateRight_, &QAbstractButton::clicked, this, call(&BrowseViewModel::rotateViewerRight90));
    // Flips the model's current value at click time. The button holds no on/off state of its own,
    // so the F key and the menu cannot get out of step with it.
    connect(filmstrip_, &QAbstractButton::clicked, this,
            [this] { vm_.setShowFilmstripInViewer(!vm_.showFilmstripInViewer()); });
    connect(slideshow_, &QAbstractButton::clicked, this, call(&BrowseViewModel::toggleSlideshow));
    connect(ocr_, &QAbstractButton::clicked, this, call(&BrowseViewModel::performViewerOCR));
    // These read the member actions_, not the constructor's parameter, which was moved from in the
    // initializer list and may be empty by now.
    forwardClicks(combine_, actions_.onSendToCombine);
    forwardClicks(collage_, actions_.onSendToCollage);
    forwardClicks(edit_, actions_.onSendToEditor);
    forwardClicks(copy_, actions_.onCopyOutput);
    forwardClicks(export_, actions_.onRequestExport);
    connect(&vm_, &BrowseViewModel::changed, this, [this](Field field) {
        // Lists the fields whose change can alter what refresh shows; others are ignored to spare
        // the work. When refresh starts to read a further model value, its field belongs here too,
        // or the bar keeps the old look until some listed field changes.
        switch (field) {
        case Field::displayMode:
        case Field::isFullscreenPresented:
        case Field::currentDirectoryURL:
        case Field::filteredItems:
        case Field::selectedURLs:
        case Field::focusedURL:
        case Field::subsetURLs:
        case Field::hasExplicitViewerPicks:
        case Field::showFilmstripInViewer:
        case Field::isSlideshowPlaying:
        case Field::slideshowInterval:
        case Field::viewerSelectionRect:
        case Field::isPerformingViewerOCR: refresh(); break;
        default: break;
        }
    });
    // The signal reports later changes only, so the first state has to be pulled once by hand.
    refresh();
}

// Computed afresh on each call and not cached, so the menu is filled for the width the bar has at
// that moment.
BrowseBottomBarOverflowState BrowseBottomControlBar::overflowState() const {
    return ToolbarOverflowLayout::browseBottomBar(measuredWidth(), vm_.displayMode() == BrowseDisplayMode::viewer);
}

// isHidden tests the label's own hide flag, whereas isVisible would also be false while the bar's
// window is not shown. The text is therefore right even before the bar appears on screen.
QString BrowseBottomControlBar::statusText() const {
    return position_->isHidden() ? status_->text() : position_->text() + u' ' + status_->text();
}

// Sets the whole bar from the model, with no memory of the previous state, so it may run at any
// time and any number of times. Hidden buttons get their enabling and titles as well, and are
// correct as soon as there is room to show them.
void BrowseBottomControlBar::refresh() {
    const BrowseBottomBarOverflowState state = overflowState();
    const bool viewer = vm_.displayMode() == BrowseDisplayMode::viewer;
    const bool compact = state.density == ToolbarDensity::compact;
    const int selectionCount = int(vm_.orderedSelectedItems().size());
    const bool hasFocus = vm_.focusedItem().has_value();
    // Limited to the viewer, so a selection rectangle that is still set in another display mode
    // does not switch the edit, copy and export tooltips to their selection wording.
    const bool viewerSelection = viewer && vm_.viewerSelectionRect().has_value();

    for (StudioResponsiveButton* button : {open_, combine_, collage_, edit_, copy_, export_})
        button->setCompact(compact);
    reveal_->setVisible(state.showFileOps);
    trash_->setVisible(state.showFileOps);
    reveal_->setEnabled(vm_.currentDirectoryURL().has_value());
    trash_->setEnabled(selectionCount > 0);

    // Status: no folder, the viewer's position and name, or the folder's counts.
    const std::optional<int> index = vm_.activeViewerFocusedIndex();
    const std::optional<BrowseFileItem> focused = vm_.focusedItem();
    // The order of the cases matters: without a folder nothing else is looked at. The viewer case
    // needs both an index and a focused item, and when either is missing the viewer falls back to
    // the folder's counts.
    if (!vm_.currentDirectoryURL()) {
        position_->hide();
        status_->setFont(StudioFonts::system(11));
        status_->setText(lookUp("未打开文件夹"));
    } else if (viewer && index && focused) {
        const BrowseItems& items = vm_.activeViewerItems();
        // It counts as a subset only when more than one URL was chosen and at least two items are
        // really there to page through. A subset of 3 URLs with 1 item left is shown as an
        // ordinary position.
        const bool subset = vm_.subsetURLs() && vm_.subsetURLs()->size() > 1 && items.size() >= 2;
        // The index counts from 0 and the display from 1: index 0 among 12 items is passed on as 1
        // and 12.
        position_->setText(BrowseBarTexts::viewerPosition(*index + 1, int(items.size()), subset));
        position_->show();
        status_->setFont(StudioFonts::system(11));
        status_->setText(focused->name);
    } else {
        position_->hide();
        status_->setFont(StudioFonts::monospaced(11));
        status_->setText(BrowseBarTexts::folderCounts(int(vm_.filteredItems().size()), int(vm_.selectedURLs().size())));
    }
    // The label may be narrower than its text, so the tooltip carries the full wording.
    status_->setToolTip(status_->text());

    // Both conditions are needed: the overflow state speaks of room, while these controls make
    // sense only in the viewer.
    const bool showViewer = viewer && state.showViewerControls;
    for (QWidget* button :
         std::initializer_list<QWidget*>{pick_, rotateLeft_, rotateRight_, filmstrip_, slideshow_, ocr_}) {
        button->setVisible(showViewer);
    }
    const bool picked = vm_.isFocusedItemPicked();
    pick_->setSymbol(picked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle"));
    pick_->setEnabled(hasFocus);
    setTinted(pick_, picked);
    InstantTooltip::of(pick_)->setTitle(picked ? lookUp("取消勾选当前图") : lookUp("随手勾选当前图"));
    rotateLeft_->setEnabled(hasFocus);
    rotateRight_->setEnabled(hasFocus);
    const bool filmstrip = vm_.showFilmstripInViewer();
    setTinted(filmstrip_, filmstrip);
    InstantTooltip::of(filmstrip_)->setTitle(filmstrip ? lookUp("隐藏底部胶片条") : lookUp("显示底部胶片条"));
    const bool playing = vm_.isSlideshowPlaying();
    slideshow_->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    // With fewer than two items there is nothing to advance to.
    slideshow_->setEnabled(vm_.activeViewerItems().size() >= 2);
    setTinted(slideshow_, playing);
    InstantTooltip::of(slideshow_)->setTitle(BrowseBarTexts::slideshowTooltip(playing, vm_.slideshowInterval()));
    ocr_->setState(vm_.viewerSelectionRect().has_value(), vm_.isPerformingViewerOCR(), hasFocus);

    combine_->setVisible(state.showSecondarySend);
    collage_->setVisible(state.showSecondarySend);
    combine_->setEnabled(selectionCount > 0);
    collage_->setEnabled(selectionCount > 0);
    combine_->setTitle(BrowseBarTexts::combineTitle(selectionCount));
    collage_->setTitle(BrowseBarTexts::collageTitle(selectionCount));

    edit_->setEnabled(hasFocus);
    copy_->setEnabled(hasFocus);
    export_->setEnabled(hasFocus);
    InstantTooltip::of(edit_)->setTitle(viewerSelection ? lookUp("发送选区到编辑")
                                                        : lookUp("发送到编辑（支持 ⌘S 原图保存）"));
    InstantTooltip::of(copy_)->setTitle(viewerSelection ? lookUp("复制选区到剪贴板") : lookUp("复制图片到剪贴板"));
    InstantTooltip::of(export_)->setTitle(viewerSelection ? lookUp("导出当前选区") : lookUp("导出当前图片"));
    // In the viewer the button stays even when everything fits, because the slideshow interval can
    // be chosen only from this menu.
    overflowButton()->setVisible(state.hasOverflow || viewer);
}

// Adds the groups the bar has no room for, in the bar's order, under the same conditions that
// enable their buttons. Titles, enabling and check marks are read from the model here, so they
// hold for the moment of filling.
void BrowseBottomControlBar::fillOverflowMenu(QMenu& menu) {
    const BrowseBottomBarOverflowState state = overflowState();
    const bool viewer = vm_.displayMode() == BrowseDisplayMode::viewer;
    const int selectionCount = int(vm_.orderedSelectedItems().size());
    if (!state.showFileOps) {
        addMenuAction(
            menu, lookUp("在 Finder 中显示 (⌘R)"), "arrow.up.forward.app", [this] { vm_.revealSelectedInFinder(); },
            vm_.currentDirectoryURL().has_value());
        QAction* trash = addMenuAction(
            menu, lookUp("移到废纸篓 (Delete)"), "trash", [this] { vm_.requestDeleteSelected(); }, selectionCount > 0);
        DestructiveMark::mark(*trash, QStringLiteral("trash"), devicePixelRatioF());
        menu.addSeparator();
    }
    if (!state.showSecondarySend) {
        addMenuAction(
            menu, lookUp("发送到拼图"), "square.stack.3d.down.right",
            [this] {
            // Calling an empty std::function throws std::bad_function_call, so a callback the
            // owner left unset has to be tested first.
            if (actions_.onSendToCombine) actions_.onSendToCombine();
            },
            selectionCount > 0);
        addMenuAction(
            menu, lookUp("发送到拼贴"), "rectangle.split.2x2",
            [this] {
            if (actions_.onSendToCollage) actions_.onSendToCollage();
            },
            selectionCount > 0);
        // Outside the viewer this group ends the menu, so a separator would have nothing to
        // divide.
        if (viewer) menu.addSeparator();
    }
    // What follows belongs to the viewer alone. Without this return a narrow folder view would
    // offer rotation and slideshow entries, as its viewer buttons are hidden too.
    if (!viewer) return;
    if (!state.showViewerControls) {
        const bool picked = vm_.isFocusedItemPicked();
        addMenuAction(menu, picked ? lookUp("取消勾选当前图 (X)") : lookUp("随手勾选当前图 (X)"), "checkmark.circle",
                      [this] { vm_.togglePickFocusedItem(); });
        addMenuAction(menu, lookUp("向左临时旋转 90° ([ / ⇧R)"), "rotate.left", [this] { vm_.rotateViewerLeft90(); });
        addMenuAction(menu, lookUp("向右临时旋转 90° (] / R)"), "rotate.right", [this] { vm_.rotateViewerRight90(); });
        addMenuAction(menu, vm_.showFilmstripInViewer() ? lookUp("隐藏胶片条 (F)") : lookUp("显示胶片条 (F)"), "film",
                      [this] { vm_.setShowFilmstripInViewer(!vm_.showFilmstripInViewer()); });
        const bool playing = vm_.isSlideshowPlaying();
        addMenuAction(menu, playing ? lookUp("暂停幻灯片 (P)") : lookUp("播放幻灯片 (P)"),
                      playing ? "pause.fill" : "play.fill", [this] { vm_.toggleSlideshow(); });
        // Needs a focused image and no recognition already running, so a second run cannot be
        // started from here while the first is under way.
        addMenuAction(
            menu, vm_.viewerSelectionRect() ? lookUp("OCR 识别选区文字 (⌘T)") : lookUp("OCR 识别图片文字 (⌘T)"),
            "text.viewfinder", [this] { vm_.performViewerOCR(); },
            vm_.focusedItem().has_value() && !vm_.isPerformingViewerOCR());
        menu.addSeparator();
    }
    // Offered in the viewer at every width, as the bar has no button for it.
    QMenu* intervals = menu.addMenu(BrowseBarTexts::intervalMenuTitle(vm_.slideshowInterval()));
    for (const double choice : BrowseBarTexts::intervalChoices) {
        // The choice is captured by value, since the loop variable is gone when the entry is
        // triggered.
        QAction* entry =
            intervals->addAction(L10n::text(QStringLiteral("%1$@ 秒"), BrowseBarTexts::wholeSeconds(choice)), this,
                                 [this, choice] { vm_.setSlideshowInterval(choice); });
        entry->setCheckable(true);
        entry->setChecked(BrowseBarTexts::isIntervalChecked(vm_.slideshowInterval(), choice));
    }
}
