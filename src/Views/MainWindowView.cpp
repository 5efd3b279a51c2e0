/*
 * Builds the main window's content and keeps its panes, header band and export sheet in step with
 * the shared application state. A tab click asks the state for a new mode; the state's change
 * signal comes back here, and the page, splitter and inspector are discarded and rebuilt through
 * two replaceable factories. The standard pages' callbacks go straight to the application state
 * rather than through this view. The inspector width lives in this view, outside the panes, and so
 * survives a rebuild. The export sheet and the state's flag follow each other: the flag opens or
 * rejects the sheet, and closing the sheet clears the flag.
 */
#include "Views/MainWindowView.h"

#include "Models/L10n.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/Browse/BrowseWorkspaceView.h"
#include "Views/Collage/CollageInspectorView.h"
#include "Views/Collage/CollageWorkspaceView.h"
#include "Views/Combine/CombineInspectorView.h"
#include "Views/Combine/CombineWorkspaceView.h"
#include "Views/Common/ExportSheetView.h"
#include "Views/Common/EmptyDropZoneView.h"
#include "Views/Common/StudioAppearance.h"
#include "Views/Common/StudioPanelSplitter.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/EditorBottomControlBar.h"
#include "Views/Editor/EditorInspectorView.h"
#include "Views/ApplicationKeyMonitor.h"
#include "Views/Editor/VorlixToolbarView.h"
#include "Views/Editor/EditorWorkspacePage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A surface filled with one theme colour.
class ThemedSurface : public QWidget {
public:
    ThemedSurface(StudioTheme::Role role, QWidget* parent) : QWidget(parent), role_(role) {}

protected:
    // The colour is looked up while painting, not stored, so a repaint after a switch between
    // light and dark picks up the new one.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), StudioTheme::color(role_, this)); }

private:
    StudioTheme::Role role_;
};

struct PlaceholderTexts {
    QString icon;
    QString title;
    QString subtitle;
    QString button;
    std::optional<QString> secondary;
};

// The editor has texts of its own here; the other modes share the return at the end, with their
// symbol, their name, an empty subtitle and no secondary text.
PlaceholderTexts placeholderTexts(AppMode mode) {
    switch (mode) {
    case AppMode::editor:
        return {QStringLiteral("photo.on.rectangle.angled"), L10n::text(QStringLiteral("拖放图片到此处开始编辑")),
                L10n::text(QStringLiteral("支持 PNG、JPEG、WebP、AVIF、HEIC、TIFF 等格式")) + u'\n' +
                    L10n::text(QStringLiteral("右侧提供裁剪/反转/旋转/水平放置/调整大小，上方提供 Vorlix 标注工具")),
                L10n::text(QStringLiteral("打开图片")), L10n::text(QStringLiteral("从剪贴板粘贴"))};
    case AppMode::combine:
    case AppMode::browse:
    case AppMode::collage: break;
    }
    return {AppModes::systemImage(mode), AppModes::displayName(mode), QString(), L10n::text(QStringLiteral("打开图片")),
            std::nullopt};
}

// The page of a mode that has none of its own yet: the canvas colour and the empty drop zone.
QWidget* placeholderPage(AppMode mode, QWidget* parent) {
    auto* page = new ThemedSurface(StudioTheme::Role::canvasBackground, parent);
    auto* layout = new QVBoxLayout(page);
    const PlaceholderTexts texts = placeholderTexts(mode);
    // The second handler is an empty std::function exactly when there is no secondary text, so
    // text and handler agree on whether a second action exists.
    auto* card = new EmptyDropZoneView(
        texts.icon, texts.title, texts.subtitle, texts.button, texts.secondary, [] {},
        texts.secondary ? std::function<void()>([] {}) : std::function<void()>(), page);
    layout->addStretch();
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget* placeholderInspector(QWidget* parent) { return new ThemedSurface(StudioTheme::Role::panelBackground, parent); }

}  // namespace

// The order counts: the factories are set in the initialiser list and the row has its layout
// before rebuildPanes() runs near the end, since that call uses them. row_ is declared before
// rowLayout_, so it exists when the layout is constructed on it.
MainWindowView::MainWindowView(KorvaneAppState& appState, QWidget* parent)
    : QWidget(parent),
      appState_(appState),
      toolbar_(new WindowToolbarContent(this)),
      row_(new ThemedSurface(StudioTheme::Role::canvasBackground, this)),
      rowLayout_(new QHBoxLayout(row_)),
      pageFactory_([this](AppMode mode, QWidget* parent) { return defaultPage(mode, parent); }),
      inspectorFactory_([this](AppMode mode, QWidget* parent) { return defaultInspector(mode, parent); }) {
    StudioAppearance::shared();  // the kit's palette, light or dark, before the first paint
    // One dispatcher for the application's keys while this content exists.
    keyMonitor_ = new ApplicationKeyMonitor(appState_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar_);
    // The divider between the band and the page: painted in paintEvent over this 1-point gap.
    column->addSpacing(1);
    column->addWidget(row_, 1);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);

    WindowToolbarActions actions;
    // A tab does not rebuild the panes itself. It changes the state's mode, and the modeChanged
    // connection below does the rest, so a mode set from elsewhere takes the same path.
    actions.selectMode = [this](AppMode mode) { appState_.setMode(mode); };
    toolbar_->setActions(std::move(actions));
    // Leaving the browser ends its slideshow (also between two other modes); coming back lists
    // the folder anew, as files may have come and gone meanwhile.
    setModeChangeHandler([&browse = appState_.browseVM()](AppMode mode) {
        if (mode == AppMode::browse)
            browse.refreshCurrentDirectory();
        else
            browse.stopSlideshow();
    });
    connect(&appState_, &KorvaneAppState::modeChanged, this, &MainWindowView::onModeChanged);
    connect(&appState_, &KorvaneAppState::exportSheetChanged, this, &MainWindowView::syncExportSheet);
    // The mode the state already has brings no signal with it, so the first panes and readout are
    // made by direct calls. The mode change handler does not run for this first build.
    rebuildPanes();
    refreshToolbar();
}

QWidget* MainWindowView::defaultPage(AppMode mode, QWidget* parent) {
    if (mode == AppMode::browse) {
        // Capturing this local reference by reference binds to the application state itself, not
        // to the local name, so the callbacks stay usable after the method returns. They need the
        // state to outlive the page.
        KorvaneAppState& state = appState_;
        BrowseWorkspaceView::Actions actions;
        actions.onSendToEditor = [&state] { state.sendBrowseSelectionToEditor(); };
        actions.onSendToCombine = [&state] { state.sendBrowseSelectionToCombine(); };
        actions.onSendToCollage = [&state] { state.sendBrowseSelectionToCollage(); };
        actions.onCopyOutput = [&state] { state.copyCurrentOutput(); };
        actions.onRequestExport = [&state] { state.presentStandardExport(); };
        return new BrowseWorkspaceView(state.browseVM(), std::move(actions), &SharedTextRecognizer::instance(), parent);
    }
    if (mode == AppMode::collage) {
        KorvaneAppState& state = appState_;
        CollageWorkspaceView::Actions actions;
        actions.onCopyOutput = [&state] { state.collageVM().copyToClipboard(); };
        actions.onRequestExport = [&state] { state.presentStandardExport(); };
        actions.onSendToEditor = [&state] { state.sendCollageToEditor(); };
        return new CollageWorkspaceView(state.collageVM(), std::move(actions), parent);
    }
    if (mode == AppMode::combine) {
        KorvaneAppState& state = appState_;
        return new CombineWorkspaceView(
            state.combineVM(), [&state] { state.copyCurrentOutput(); }, [&state] { state.presentStandardExport(); },
            [&state] { state.sendCombineToEditor(); }, parent);
    }
    if (mode != AppMode::editor) return placeholderPage(mode, parent);
    EditorViewModel& editor = appState_.editorVM();
    KorvaneAppState& state = appState_;
    EditorWorkspacePage::Actions actions;
    actions.onOpenImage = [&state] { state.openFilesForCurrentMode(); };
    actions.onCopyOutput = [&state] { state.copyCurrentOutput(); };
    actions.onSaveOverwrite = [&state] { state.saveOverwriteOrExport(); };
    actions.onRequestExport = [&state] { state.presentStandardExport(); };
    auto* page = new EditorWorkspacePage(editor, std::move(actions), parent);
    page->setToolBar(new VorlixToolbarView(editor));
    // The local actions were moved into the page above, so the bottom bar takes its set from the
    // page instead.
    page->setBottomBar(new EditorBottomControlBar(editor, page->actions()));
    return page;
}

// The empty panel serves modes without an inspector of their own. Browse does not reach it through
// rebuildPanes(), which returns before it asks for an inspector.
QWidget* MainWindowView::defaultInspector(AppMode mode, QWidget* parent) {
    if (mode == AppMode::collage) return new CollageInspectorView(appState_.collageVM(), parent);
    if (mode == AppMode::combine) return new CombineInspectorView(appState_.combineVM(), parent);
    if (mode != AppMode::editor) return placeholderInspector(parent);
    return new EditorInspectorView(appState_.editorVM(), parent);
}

// An empty factory restores the standard pages, so pageFactory_ stays callable, as rebuildPanes()
// requires. The rebuild is immediate and replaces the inspector too, so state held in the present
// widgets is lost. The factory has to return a non-null widget, because the result is used at
// once.
void MainWindowView::setPageFactory(PaneFactory factory) {
    pageFactory_ = factory ? std::move(factory)
                           : PaneFactory([this](AppMode mode, QWidget* parent) { return defaultPage(mode, parent); });
    rebuildPanes();
}

// In browse mode the new factory is stored but not called until a mode with an inspector is
// entered.
void MainWindowView::setInspectorFactory(PaneFactory factory) {
    inspectorFactory_ =
        factory ? std::move(factory)
                : PaneFactory([this](AppMode mode, QWidget* parent) { return defaultInspector(mode, parent); });
    rebuildPanes();
}

void MainWindowView::setToolbarReadoutProvider(std::function<WindowToolbarReadout(AppMode)> provider) {
    readoutProvider_ = std::move(provider);
    refreshToolbar();
}

// Replaces the whole set rather than merging it. Without a selectMode the standard one is filled
// in, so a caller that sets just the other actions keeps working mode tabs.
void MainWindowView::setToolbarActions(WindowToolbarActions actions) {
    if (!actions.selectMode) actions.selectMode = [this](AppMode mode) { appState_.setMode(mode); };
    toolbar_->setActions(std::move(actions));
}

void MainWindowView::refreshToolbar() {
    // Without a provider the band gets a default readout. The mode is written afterwards from the
    // state, so the band cannot disagree with the page, whatever mode the provider filled in.
    WindowToolbarReadout readout = readoutProvider_ ? readoutProvider_(appState_.mode()) : WindowToolbarReadout{};
    readout.mode = appState_.mode();
    toolbar_->setReadout(readout);
}

// Brings the sheet in line with the state's flag and may run repeatedly: a further request while a
// sheet is up changes nothing, and a withdrawn one rejects the sheet, which ends in the same
// finished handler as a close by the user.
void MainWindowView::syncExportSheet() {
    if (!appState_.isShowingExportSheet()) {
        if (exportSheetView_) exportSheetView_->reject();
        return;
    }
    if (exportSheetView_) return;
    exportSheetView_ =
        new ExportSheetView(appState_.exportSheetRequest(), &appState_.settings(), appState_.clipboard(), this);
    exportSheetView_->setAttribute(Qt::WA_DeleteOnClose);
    connect(exportSheetView_, &QDialog::finished, this, [this] {
        // Cleared first, for two reasons. The dialog deletes itself once closed, so the pointer
        // would dangle; and lowering the flag may signal back into syncExportSheet(), which must
        // then find no sheet left to reject.
        exportSheetView_ = nullptr;
        // Whichever way the sheet closed, a custom request served exactly this one showing.
        appState_.setShowingExportSheet(false);
        appState_.setCustomExportPayload(std::nullopt);
    });
    // open() shows the sheet as modal to its window and returns at once, so the end of the sheet
    // is handled in the finished handler, not after this line.
    exportSheetView_->open();
}

// The exact value is kept while the pane gets its whole part: 300.7 is stored as it is and makes
// the pane 300 wide. Without an inspector, as in browse, the number waits for the next rebuild
// that makes one.
void MainWindowView::setInspectorWidth(double width) {
    if (inspectorWidth_ == width) return;
    inspectorWidth_ = width;
    if (inspector_) inspector_->setFixedWidth(int(width));
}

void MainWindowView::onModeChanged(AppMode mode) {
    rebuildPanes();
    refreshToolbar();
    // Runs last, so the handler finds the new page and readout in place.
    if (onModeChanged_) onModeChanged_(mode);
}

void MainWindowView::rebuildPanes() {
    // A mode switch replaces the page and inspector: their transient state starts afresh.
    for (QWidget* pane : {stage_, static_cast<QWidget*>(splitter_), inspector_}) {
        if (!pane) continue;
        rowLayout_->removeWidget(pane);
        // Deletion waits for the event loop, so the pane is hidden now to keep it off the screen.
        // Deleting it on the spot could destroy a page whose own button handler started this
        // switch, such as one sending the browse selection to the editor.
        pane->hide();
        pane->deleteLater();
    }
    // Nulled before the new panes are made, because browse returns early below: splitter_ and
    // inspector_ must then read as null, not as widgets awaiting deletion.
    stage_ = nullptr;
    splitter_ = nullptr;
    inspector_ = nullptr;
    const AppMode mode = appState_.mode();
    stage_ = pageFactory_(mode, row_);
    rowLayout_->addWidget(stage_, 1);
    if (mode == AppMode::browse) {
        showPanes();
        return;
    }
    stage_->setMinimumWidth(minimumStageWidth);
    splitter_ = new StudioPanelSplitter(row_);
    splitter_->setLimits(minInspectorWidth, maxInspectorWidth, defaultInspectorWidth);
    // The splitter reads and sets the width through this view, which stays its owner. A width
    // dragged to 400 in one mode is still held here after a switch, and the new inspector starts
    // at 400.
    splitter_->setWidthAccess([this] { return inspectorWidth_; }, [this](double width) { setInspectorWidth(width); });
    inspector_ = inspectorFactory_(mode, row_);
    inspector_->setFixedWidth(int(inspectorWidth_));
    rowLayout_->addWidget(splitter_);
    rowLayout_->addWidget(inspector_);
    // The splitter and inspector draw above the page where they meet.
    splitter_->raise();
    inspector_->raise();
    showPanes();
}

// Does nothing while the row is hidden, because children that were not hidden explicitly appear
// together with their parent. In a visible row new children stay hidden until show() is called,
// hence the loop.
void MainWindowView::showPanes() {
    // Shown and laid out now, not on the next turn of the event loop as a layout would: work that
    // follows a switch in the same turn (pictures decoded after a launch with files) may hold the
    // loop for seconds, and the old page must not stand in for the new one meanwhile.
    if (!row_->isVisible()) return;
    // The cast gives the braced list a single element type; the splitter and inspector are null in
    // browse.
    for (QWidget* pane : {stage_, static_cast<QWidget*>(splitter_), inspector_}) {
        if (pane) pane->show();
    }
    rowLayout_->activate();
}

void MainWindowView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the window is shown the whole application follows the appearance setting.
    appState_.settings().applyAppearanceToApp();
}

void MainWindowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioTheme::topBarBackground(this));
    // bottom() is the last row inside the band, top + height - 1. For a band 50 high at y 0 it is
    // 49, so the divider lands on y 50, in the gap left by the layout.
    const QRect divider(0, toolbar_->geometry().bottom() + 1, width(), 1);
    // The divider lies over the band's own background colour.
    painter.fillRect(divider, StudioTheme::topBarBackground(this));
    painter.fillRect(divider, StudioTheme::border(this));
}
