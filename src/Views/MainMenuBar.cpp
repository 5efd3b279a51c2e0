/*
 * Builds the menus once and keeps their actions in step with the application's state. The build
 * methods add rows through addItem() or addRow(); a row holds functions for its title, key and
 * enabling instead of fixed values. refresh() calls these functions for all rows and writes the
 * results into the actions, after each observed change and before a menu opens. A triggered item
 * runs its own closure, which hands the work to the state, the coordinator or a view model.
 */
#include "Views/MainMenuBar.h"

#include "Models/AppBuildInfo.h"
#include "Models/Capture/CaptureActionKind.h"
#include "Models/L10n.h"
#include "Models/Settings/SettingsTab.h"
#include "Models/ShortcutText.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "Views/ActiveWindowKind.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QUrl>

// One text serves twice, shown in the menu and parsed as the shortcut, so what forDisplay()
// returns must be readable as portable key names. Empty symbols give an empty Key, which refresh()
// shows as a title without a key.
MainMenuBar::Key MainMenuBar::keyFromSymbols(const QString& symbols) {
    if (symbols.isEmpty()) return {};
    const QString text = ShortcutText::forDisplay(symbols);
    return {QKeySequence::fromString(text, QKeySequence::PortableText), text};
}

MainMenuBar::MainMenuBar(KorvaneAppState& state, QWidget* parent)
    : QMenuBar(parent), openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }), state_(state) {
    // The order of these calls is the order of the menus in the bar, and F10 opens the first. All
    // rows must exist before the refresh() at the end.
    buildApplicationMenu();
    buildFileMenu();
    buildEditMenu();
    buildCaptureMenu();
    buildViewMenu();
    buildModeMenu();
    addMenuBarKey();

    // Disabled items keep their keys from firing, so enabling follows every change, not only the
    // opening of a menu; what cannot be observed (the pin count) is read when a menu opens.
    connect(&state_, &KorvaneAppState::modeChanged, this, &MainMenuBar::refresh);
    // Ctrl+S works while a dropped picture is being read, and waits for it.
    connect(&state_, &KorvaneAppState::pictureLoadingChanged, this, &MainMenuBar::refresh);
    // The slot takes no argument, so every editor change refreshes the menus, whichever field it
    // names.
    connect(&state_.editorVM(), &EditorViewModel::changed, this, &MainMenuBar::refresh);
    // Export, copy and pin follow the collage's and the combined image's contents too.
    connect(&state_.collageVM(), &CollageViewModel::changed, this, [this](CollageViewModel::Field field) {
        if (field == CollageViewModel::Field::cells) refresh();
    });
    connect(&state_.combineVM(), &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::items) refresh();
    });
    connect(&state_.browseVM(), &BrowseViewModel::changed, this, [this](BrowseViewModel::Field field) {
        using F = BrowseViewModel::Field;
        // What the browse section's enabling rests on: the open folder, the listed items, the
        // selection and the focused item.
        if (field == F::currentDirectoryURL || field == F::filteredItems || field == F::selectedURLs ||
            field == F::focusedURL) {
            refresh();
        }
    });
    // Hot keys appear in the capture menu, and the last region decides whether its repeat item is
    // enabled. The timer delay in a title is read again when a menu opens.
    connect(&state_.settings(), &CaptureSettingsStore::hotkeysChanged, this, &MainMenuBar::refresh);
    connect(&state_.settings(), &CaptureSettingsStore::lastCaptureRegionChanged, this, &MainMenuBar::refresh);
    // Gives the actions their first titles; addRow() creates them with empty text.
    refresh();
}

void MainMenuBar::refresh() {
    const AppMode mode = state_.mode();
    for (const Row& row : rows_) {
        const Key key = row.key ? row.key() : Key{};
        // The text after the tab is what the menu shows for the key: Linux key names.
        row.action->setText(key.text.isEmpty() ? row.title() : row.title() + u'\t' + key.text);
        // setShortcuts() replaces the whole list, so the second key has to be added again on each
        // pass. The shown key goes first, as QAction::shortcut() returns the first of the list.
        QList<QKeySequence> keys{key.sequence};
        if (!row.alsoKey.isEmpty()) keys << row.alsoKey;
        row.action->setShortcuts(keys);
        // A row without a test counts as enabled.
        row.action->setEnabled(!row.enabled || row.enabled());
        // A hidden item's key does not fire either.
        row.action->setVisible(!row.onlyIn || *row.onlyIn == mode);
    }
    // Separators have no title, key or test, so they are kept outside rows_ and only their mode is
    // compared.
    for (const auto& [separator, only] : modeSeparators_) separator->setVisible(only == mode);
}

QMenu* MainMenuBar::addMenuTitled(const QString& title, Qt::Key letter) {
    QMenu* menu = addMenu(title);
    // Opening one menu refreshes the rows of all of them.
    connect(menu, &QMenu::aboutToShow, this, &MainMenuBar::refresh);
    // Alt with the letter of the menu's English name opens it; the titles stay as written.
    auto* open = new QShortcut(QKeySequence(Qt::AltModifier | letter), this);
    // Making the menu's action the active one on the bar drops the menu down, as a click on the
    // title would.
    connect(open, &QShortcut::activated, this, [this, menu] { setActiveAction(menu->menuAction()); });
    return menu;
}

void MainMenuBar::addMenuBarKey() {
    // F10 opens the first menu, as on Linux desktops; the arrows then walk the menus.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        // The first action is looked up when the key is pressed; constFirst() must not be called
        // on an empty list.
        if (!actions().isEmpty()) setActiveAction(actions().constFirst());
    });
}

QAction* MainMenuBar::addItem(QMenu* menu, const char* title, const QString& keySymbols, std::function<bool()> enabled,
                              std::function<void()> run, std::optional<AppMode> onlyIn) {
    // Copied at once, because the caller's characters may be gone after the call, as in
    // buildModeMenu(). The copy is also the lookup key for the translation, which is asked for
    // again at each refresh.
    const QString master = QString::fromUtf8(title);
    // The key is parsed once and stays fixed. An item without one gets an empty function, and
    // refresh() then uses an empty Key.
    const Key key = keyFromSymbols(keySymbols);
    addRow(menu,
           Row{.action = nullptr,
               .title = [master] { return L10n::text(master); },
               .key = key.text.isEmpty() ? std::function<Key()>() : [key] { return key; },
               .enabled = std::move(enabled),
               .onlyIn = onlyIn,
               .alsoKey = {}},
           std::move(run));
    // The untranslated title serves as the object name, so an item can be found by the same name
    // whatever text it shows. rows_.back() is the row just added.
    rows_.back().action->setObjectName(master);
    return rows_.back().action;
}

// Creates the action, which the menu owns, and stores it in the row. A later call may move the
// rows in memory, so keep the action and not a reference to its row.
void MainMenuBar::addRow(QMenu* menu, Row row, std::function<void()> run) {
    row.action = menu->addAction(QString());
    // The connection owns the closure, and the wrapper drops the checked flag that triggered()
    // sends.
    connect(row.action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    rows_.push_back(std::move(row));
}

// The separator goes to the current end of the menu, so call this before adding the section's
// items.
void MainMenuBar::addModeSeparator(QMenu* menu, AppMode mode) {
    modeSeparators_.emplace_back(menu->addSeparator(), mode);
}

void MainMenuBar::buildApplicationMenu() {
    QMenu* menu = addMenuTitled(QStringLiteral("Korvane"), Qt::Key_K);
    // A reference to the object behind state_, so the closures that capture it stay valid after
    // this method returns. The state itself must outlive the menu bar.
    KorvaneAppState& state = state_;
    addItem(menu, "关于 Korvane", {}, {},
            [&state] { state.captureCoordinator().windows().openSettings(SettingsTab::about); });
    addItem(menu, "Korvane 帮助文档", {}, {}, [this] {
        // openUrl is looked up on each click, so a function put in its place later is used.
        if (openUrl(QUrl(AppBuildInfo::helpDocsURL))) return;
        // Nothing opened: say so, and where the help is.
        QMessageBox::warning(window(), QStringLiteral("Korvane"),
                             L10n::text(QStringLiteral("无法打开浏览器。帮助文档在：%1$@"), AppBuildInfo::helpDocsURL));
    });
    menu->addSeparator();
    addItem(menu, "设置…", QStringLiteral("⌘,"), {}, [&state] { state.captureCoordinator().windows().openSettings(); });
    menu->addSeparator();
    // Kept so that quitAction() can hand the same action to other windows.
    quit_ = addItem(menu, "退出 Korvane", QStringLiteral("⌥⌘Q"), {},
                    [&state] { state.captureCoordinator().quitProtocol().quitAppCompletely(); });
    // Quits from any of our windows, whatever the tray setting says.
    quit_->setShortcutContext(Qt::ApplicationShortcut);
}

void MainMenuBar::buildFileMenu() {
    QMenu* menu = addMenuTitled(L10n::text(QStringLiteral("文件")), Qt::Key_F);
    KorvaneAppState& state = state_;
    const auto canExport = [&state] { return state.canExportCurrentMode(); };
    addItem(menu, "打开图片…", QStringLiteral("⌘O"), {}, [&state] { state.openFilesForCurrentMode(); });
    // Has its own test, separate from the one export uses.
    addItem(
        menu, "原图保存", QStringLiteral("⌘S"), [&state] { return state.canSaveCurrentMode(); },
        [&state] { state.saveOverwriteOrExport(); });
    addItem(menu, "导出…", QStringLiteral("⌘E"), canExport, [&state] {
        // Asked again on the click, because the item's enabled state dates from the last refresh.
        if (state.canExportCurrentMode()) state.presentStandardExport();
    });
    menu->addSeparator();
    addItem(menu, "关闭窗口", QStringLiteral("⌘W"), {}, [&state] {
        // Read when the item fires. It is null when none of our windows is active, hence the check
        // before closing.
        QWidget* window = QApplication::activeWindow();
        state.captureCoordinator().windows().closeActiveWindowFromMenu(ActiveWindowKind::of(window), [window] {
            if (window) window->close();
        });
    });
}

void MainMenuBar::buildEditMenu() {
    QMenu* menu = addMenuTitled(L10n::text(QStringLiteral("编辑")), Qt::Key_E);
    KorvaneAppState& state = state_;
    // Undo and redo act only where there is a step (or a text field decides); the rest are never
    // disabled: the routing decides what each does in each mode.
    addItem(
        menu, "撤销", QStringLiteral("⌘Z"), [&state] { return state.canPerformEditUndo(); },
        [&state] { state.performEditUndo(); });
    addItem(
        menu, "重做", QStringLiteral("⇧⌘Z"), [&state] { return state.canPerformEditRedo(); },
        [&state] { state.performEditRedo(); });
    menu->addSeparator();
    addItem(menu, "剪切", QStringLiteral("⌘X"), {}, [&state] { state.performEditCut(); });
    // The statement after this one puts the second key on rows_.back(), so no item may be added
    // between the two.
    addItem(menu, "复制", QStringLiteral("⌘C"), {}, [&state] { state.performEditCopy(); });
    // Shift does not change a copy, as Linux users press it where Ctrl+C means something else.
    rows_.back().alsoKey = keyFromSymbols(QStringLiteral("⇧⌘C")).sequence;
    addItem(menu, "粘贴", QStringLiteral("⌘V"), {}, [&state] { state.performEditPaste(); });
    addItem(menu, "全选", QStringLiteral("⌘A"), {}, [&state] { state.performEditSelectAll(); });
    menu->addSeparator();
    // Has no mode of its own, so outside the editor it is greyed out and not hidden.
    addItem(
        menu, "复制选中标注", QStringLiteral("⌘D"),
        [&state] { return state.mode() == AppMode::editor && !state.editorVM().selectedAnnotationIDs().isEmpty(); },
        [&state] { state.editorVM().duplicateSelectedAnnotations(); });
}

void MainMenuBar::buildCaptureMenu() {
    QMenu* menu = addMenuTitled(L10n::text(QStringLiteral("截屏")), Qt::Key_C);
    KorvaneAppState& state = state_;
    // This helper runs only inside this method and may capture all by reference. The closures it
    // stores live on, so they take the kind by value.
    const auto capture = [&](CaptureActionKind kind, std::function<QString()> title, std::function<bool()> enabled) {
        // The user's own global hot key, as it is set now.
        const auto key = [&state, kind] {
            // Called at each refresh, so a changed hot key shows up without rebuilding the menu.
            // With no hot key set, or an empty one, the item shows no key.
            const auto combo = state.settings().hotkey(kind);
            const QKeySequence sequence = combo ? combo->keySequence() : QKeySequence();
            return sequence.isEmpty() ? Key{} : Key{sequence, combo->displayText()};
        };
        // Goes to addRow() directly, since addItem() takes only a key that is fixed when the menu
        // is built.
        addRow(menu,
               Row{.action = nullptr,
                   .title = std::move(title),
                   .key = key,
                   .enabled = std::move(enabled),
                   .onlyIn = {},
                   .alsoKey = {}},
               [&state, kind] { state.captureCoordinator().trigger(kind); });
        // Named by the kind, as the timer's title changes with its delay.
        rows_.back().action->setObjectName(rawValue(kind));
    };
    // Turns a literal into a title function that translates it anew at each call.
    const auto fixed = [](const char* title) {
        return [master = QString::fromUtf8(title)] { return L10n::text(master); };
    };
    capture(CaptureActionKind::areaOrWindow, fixed("区域 / 窗口截屏"), {});
    capture(CaptureActionKind::scrolling, fixed("滚动截图"), {});
    capture(CaptureActionKind::ocr, fixed("OCR 文字识别"), {});
    capture(CaptureActionKind::fullscreen, fixed("全屏截屏"), {});
    // The title carries the delay: with 5 seconds set, the untranslated text reads "延时截屏 (5 秒)".
    capture(
        CaptureActionKind::timer,
        [&state] {
        return L10n::text(QStringLiteral("延时截屏 (%1$@ 秒)"), QString::number(state.settings().timerDelaySeconds()));
        },
        {});
    // Off until a last region is stored, as there is nothing to repeat.
    capture(CaptureActionKind::repeatLastArea, fixed("重复上次区域"),
            [&state] { return state.settings().lastCaptureRegion().has_value(); });
    menu->addSeparator();
    capture(CaptureActionKind::openMainWindow, fixed("显示 / 隐藏主窗口"), {});
    addItem(
        menu, "贴图置顶当前图片", QStringLiteral("⌘P"), [&state] { return state.canExportCurrentMode(); },
        [&state] { state.pinCurrentImage(false); });
    // Has no key, so an old pin count cannot block a key press; opening the menu reads the count
    // again before the item is seen.
    addItem(
        menu, "关闭全部贴图", {}, [&state] { return state.captureCoordinator().pinCount() > 0; },
        [&state] { state.captureCoordinator().closeAllPins(); });
}

void MainMenuBar::buildViewMenu() {
    QMenu* menu = addMenuTitled(L10n::text(QStringLiteral("视图")), Qt::Key_Z);
    KorvaneAppState& state = state_;
    // One test for all three items, so their keys go off together where the mode cannot zoom.
    const auto canZoom = [&state] { return state.canZoomCurrentMode(); };
    addItem(menu, "放大", QStringLiteral("⌘+"), canZoom, [&state] { state.zoomInCurrentMode(); });
    addItem(menu, "缩小", QStringLiteral("⌘-"), canZoom, [&state] { state.zoomOutCurrentMode(); });
    addItem(menu, "切换 100% / 适应窗口", QStringLiteral("⌘0"), canZoom,
            [&state] { state.toggleActualSizeOrFitCurrentMode(); });
}

void MainMenuBar::buildModeMenu() {
    QMenu* menu = addMenuTitled(L10n::text(QStringLiteral("模式")), Qt::Key_M);
    KorvaneAppState& state = state_;
    // Digits follow the order of the modes: the first gets "⌘1", the second "⌘2". A tenth would
    // ask for "⌘10", which is not one digit key.
    int digit = 1;
    for (const AppMode mode : allCases<AppMode>()) {
        // The converted title is a temporary that lives until this call ends, long enough for
        // addItem() to copy it.
        addItem(menu, rawValue(mode).toUtf8().constData(), QStringLiteral("⌘") + QString::number(digit++), {},
                [&state, mode] { state.setMode(mode); });
    }
    // The browse and editor sections both exist from the start; refresh() shows the one of the
    // current mode and hides the other.
    addModeSeparator(menu, AppMode::browse);
    // Looked up once and held by the closures, so the view model must live as long as the menu
    // bar.
    BrowseViewModel& browse = state_.browseVM();
    addItem(
        menu, "在 Finder 中显示", QStringLiteral("⌘R"), [&browse] { return browse.currentDirectoryURL().has_value(); },
        [&browse] { browse.revealSelectedInFinder(); }, AppMode::browse);
    addItem(
        menu, "移到废纸篓", QStringLiteral("⌘⌫"), [&browse] { return !browse.orderedSelectedItems().empty(); },
        [&browse] { browse.requestDeleteSelected(); }, AppMode::browse);
    // Enabled by the focused item, while the delete item above goes by the selection.
    addItem(
        menu, "发送到编辑", {}, [&browse] { return browse.focusedItem().has_value(); },
        [&state] { state.sendBrowseSelectionToEditor(); }, AppMode::browse);
    addModeSeparator(menu, AppMode::editor);
    EditorViewModel& editor = state_.editorVM();
    // Flips and rotations all need an open document, so they share this test.
    const auto hasDocument = [&editor] { return editor.document().has_value(); };
    addItem(
        menu, "水平反转", {}, hasDocument, [&editor] { editor.flipHorizontal(); }, AppMode::editor);
    addItem(
        menu, "垂直反转", {}, hasDocument, [&editor] { editor.flipVertical(); }, AppMode::editor);
    addItem(
        menu, "向左旋转 90°", QStringLiteral("⌘["), hasDocument, [&editor] { editor.rotateLeft90(); }, AppMode::editor);
    addItem(
        menu, "向右旋转 90°", QStringLiteral("⌘]"), hasDocument, [&editor] { editor.rotateRight90(); },
        AppMode::editor);
}
