/*
 * Assembles the main window, lends the central state the services that need a window, and keeps
 * the toolbar band up to date. The constructor sets callbacks for file panels, text focus and the
 * window kind; the destructor takes back those tied to this window. Changes in the four view
 * models call refreshToolbar(), and the provider set in wireToolbar() supplies the values for the
 * band. Button presses go the other way, through the toolbar actions into the state.
 */
#include "Views/MainWindow.h"

#include "Models/AppIdentity.h"
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/ActiveWindowKind.h"
#include "Views/Common/ImageFilePanels.h"
#include "Views/Common/ScreenPlacement.h"
#include "Views/MainMenuBar.h"
#include "Views/MainWindowLifecycleBridge.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarDoubleClickMonitor.h"

#include <QShowEvent>

namespace {

// The browser's grid zooms its thumbnails, not a picture: the centre button says so.
std::optional<QString> thumbnailZoomHelp(const KorvaneAppState& state) {
    // No override outside the browser, nor while it shows a single image, where the zoom applies
    // to a picture again.
    if (state.mode() != AppMode::browse || state.browseVM().isViewingSingleImage()) return std::nullopt;
    return L10n::text(QStringLiteral("缩略图缩放 · 点击恢复默认 100%"));
}

}  // namespace

MainWindow::MainWindow(KorvaneAppState& state, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      view_(new MainWindowView(state, this)),
      menuBar_(new MainMenuBar(state, this)),
      bridge_(new MainWindowLifecycleBridge(state, this)) {
    setObjectName(QString::fromLatin1(AppIdentity::mainWindowID));
    setWindowTitle(QStringLiteral("Korvane"));
    setMinimumSize(minimumContentSize);
    ScreenPlacement::centreOnScreen(*this, defaultContentSize);
    setMenuBar(menuBar_);
    setCentralWidget(view_);
    new TitlebarDoubleClickMonitor(view_->toolbar(), this);

    // Called back at closing time, so the output is rendered from the state as it is then.
    bridge_->outputForClose = [this] { return state_.renderOutputForClose(); };
    // Points at a member of this window, so it must not stay set after the window is gone.
    state_.focusedTextField = &focusedTextField_;
    state_.keyWindowKind = [] { return ActiveWindowKind::current(); };
    state_.runOpenPanel = [this](const OpenPanelRequest& request) {
        QList<QUrl> urls;
        // The panel returns local paths and the state wants URLs. When nothing is chosen the loop
        // does not run and the list stays empty.
        for (const QString& path : ImageFilePanels::openImagePanel(request.allowsMultiple, request.title, this)) {
            urls << QUrl::fromLocalFile(path);
        }
        return urls;
    };
    state_.editorVM().runSavePanel = [this](const QString& name, ExportFormat format) -> std::optional<QString> {
        const QString path = ImageFilePanels::saveImagePanel(name, format, QString(), this);
        // An empty path means no file was chosen; the caller gets an empty optional and not an
        // empty name.
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    wireToolbar();
    // The band follows the editor as it changes (the view itself follows the mode).
    connect(&state_.editorVM(), &EditorViewModel::changed, view_, &MainWindowView::refreshToolbar);
    // With view_ as the context object, the connection ends when the view is destroyed.
    connect(&state_.collageVM(), &CollageViewModel::changed, view_, [this](CollageViewModel::Field field) {
        using F = CollageViewModel::Field;
        // Collage changes in other fields leave the band alone, unlike the editor and the combined
        // image, which refresh it on every change.
        if (field == F::settings || field == F::cells || field == F::zoomScale || field == F::isFitToWindow ||
            field == F::fittedScale) {
            view_->refreshToolbar();
        }
    });
    connect(&state_.combineVM(), &CombineViewModel::changed, view_, &MainWindowView::refreshToolbar);
    // Each mode's output drawn for a copy, pin, drag or send shows its progress in the band.
    for (Mode* mode : std::initializer_list<Mode*>{&state_.browseVM(), &state_.editorVM(), &state_.collageVM(),
                                                   &state_.combineVM()}) {
        // Each mode has its own job, so all four are followed, though the band reads only
        // currentOutputProgress().
        connect(&mode->outputJob(), &OutputJob::changed, view_, &MainWindowView::refreshToolbar);
    }
    connect(&state_.browseVM(), &BrowseViewModel::changed, view_, [this](BrowseViewModel::Field field) {
        using F = BrowseViewModel::Field;
        switch (field) {
        case F::currentDirectoryURL:
        case F::filteredItems:
        case F::displayMode:
        case F::isFullscreenPresented:
        case F::thumbnailSize:
        case F::focusedURL:
        case F::viewerImage:
        case F::focusedItemDimensions:
        case F::viewerQuarterTurns:
        case F::viewerSelectionRect:
        case F::zoomScale:
        case F::isFitToWindow:
        case F::fittedScale: view_->refreshToolbar(); break;
        // Other browse fields are ignored. A new field that the band should show must be added to
        // the cases above.
        default: break;
        }
    });
}

// The focus pointer is cleared only while it is still this window's own.
MainWindow::~MainWindow() {
    // The central state outlives this window: nothing of it may stay behind there.
    if (state_.focusedTextField == &focusedTextField_) state_.focusedTextField = nullptr;
    // Both panel callbacks capture this window and would dangle. keyWindowKind may stay, as its
    // function captures nothing.
    state_.runOpenPanel = nullptr;
    state_.editorVM().runSavePanel = nullptr;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Shown again after the screens changed (or a smaller one took its place): back onto the screen.
    ScreenPlacement::keepOnScreen(*this);
}

// The closures capture the state and not the window, so they depend only on the state's lifetime.
void MainWindow::wireToolbar() {
    KorvaneAppState& state = state_;
    WindowToolbarActions actions;
    actions.pin = [&state] { state.pinCurrentImage(false); };
    // The image arrives through a callback. The inner closure holds its own copy of deliver, so it
    // works whether the rendering answers at once or later.
    actions.dragOutPayload = [&state](std::function<void(StudioTitlebarDragOutButton::Payload)> deliver) {
        state.renderCurrentOutputForPinOrDrag([deliver](const ModeOutput& output) {
            deliver(std::pair{output.image, output.name});
        });
    };
    actions.zoomOut = [&state] { state.zoomOutCurrentMode(); };
    actions.toggleActualOrFit = [&state] { state.toggleActualSizeOrFitCurrentMode(); };
    actions.zoomIn = [&state] { state.zoomInCurrentMode(); };
    view_->setToolbarActions(std::move(actions));
    // Called for each readout, so nothing is cached here. Only the mode field comes from the
    // argument; the other values describe the state's current mode, so the two should agree.
    view_->setToolbarReadoutProvider([&state](AppMode mode) {
        const auto [minimum, maximum] = state.currentModeZoomBounds();
        // Designated initializers must keep the order in which the struct declares its fields.
        return WindowToolbarReadout{.mode = mode,
                                    .canExport = state.canExportCurrentMode(),
                                    .dimensions = state.currentModeDimensions(),
                                    .zoom = {.effectiveScale = state.currentModeEffectiveZoomScale(),
                                             .isFitToWindow = state.currentModeIsFitToWindow(),
                                             .isActualSize = state.currentModeIsActualSize(),
                                             .minScale = minimum,
                                             .maxScale = maximum,
                                             .isDisabled = !state.canZoomCurrentMode(),
                                             .centerHelpOverride = thumbnailZoomHelp(state)},
                                    .outputProgress = state.currentOutputProgress()};
    });
}
