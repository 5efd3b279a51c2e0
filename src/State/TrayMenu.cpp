/*
 * Builds the tray menu from the current settings and pin count each time the tray asks for it, so
 * titles, shortcuts and enabled states are read at that moment. The tray icon exists just while it
 * is shown and gets its entries through a callback into this object. Each action goes to the
 * capture coordinator through a guarded pointer.
 */
#include "State/TrayMenu.h"

#include "Models/L10n.h"
#include "State/CaptureCoordinator.h"
#include "State/CaptureDesktop.h"
#include "State/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/MainWindowControl.h"
#include "State/QuitProtocol.h"
#include "State/StatusTray.h"

#include <QPointer>

TrayMenu::TrayMenu(KorvaneAppState& appState, CaptureCoordinator& coordinator)
    : appState_(appState), coordinator_(coordinator) {}

TrayMenu::~TrayMenu() = default;

void TrayMenu::setShown(CaptureDesktop& desktop, bool shown) {
    if (!shown) {
        statusTray_.reset();
        return;
    }
    // Showing twice keeps the icon already there.
    if (statusTray_) return;
    // The tray is ours: it never asks for entries after this menu is gone.
    statusTray_ = desktop.makeStatusTray([this] { return entries(); });
}

QList<TrayMenuEntry> TrayMenu::entries() const {
    const CaptureSettingsStore& settings = appState_.settings();
    // QPointer turns null when the coordinator is destroyed, so an action still held by a menu
    // then does nothing instead of calling a dead object.
    const QPointer<CaptureCoordinator> self(&coordinator_);
    // Makes the entry for one capture action. A title that holds a number comes in already
    // localised as `filledTitle` and replaces `title`; an action with no hot key gets an empty
    // shortcut.
    const auto capture = [&](const char* title, const char* symbol, CaptureActionKind kind, QString filledTitle = {}) {
        const auto combo = settings.hotkey(kind);
        return TrayMenuEntry{
            .title = filledTitle.isEmpty() ? L10n::text(QString::fromUtf8(title)) : filledTitle,
            .symbol = QString::fromLatin1(symbol),
            .shortcut = combo ? combo->keySequence() : QKeySequence(),
            .action =
                [self, kind] {
            if (self) self->trigger(kind);
            },
            };
    };
    QList<TrayMenuEntry> entries{
        capture("区域 / 窗口截屏", "viewfinder", CaptureActionKind::areaOrWindow),
        capture("滚动截图", "arrow.up.and.down", CaptureActionKind::scrolling),
        capture("OCR 文字识别", "text.viewfinder", CaptureActionKind::ocr),
        capture("全屏截屏", "rectangle.inset.filled", CaptureActionKind::fullscreen),
        capture("", "timer", CaptureActionKind::timer,
                L10n::text(QStringLiteral("延时截屏 (%1$@ 秒)"), QString::number(settings.timerDelaySeconds()))),
        capture("重复上次区域", "arrow.clockwise", CaptureActionKind::repeatLastArea),
        TrayMenuEntry{},
    };
    // Index 5 is the repeat entry, counting from 0 for the area capture. Adding or moving an entry
    // above it in the list means changing this number, or another entry gets disabled.
    entries[5].enabled = settings.lastCaptureRegion().has_value();
    TrayMenuEntry openMain = capture("打开 Korvane 主窗口", "macwindow", CaptureActionKind::openMainWindow);
    // Title, symbol and shortcut stay as built; only the action is replaced, since the general
    // trigger isn't wanted here.
    openMain.action = [self] {
        if (self) self->windows().showMainWindow();  // always shows, never hides
    };
    entries.append(openMain);
    // The entry is left out when there are no pins. The number in its title is the count at
    // building time, while the action closes the pins that exist when it is chosen.
    if (const int pins = coordinator_.pinCount(); pins > 0) {
        entries.append(TrayMenuEntry{.title = L10n::text(QStringLiteral("关闭全部贴图 (%1$@)"), QString::number(pins)),
                                     .symbol = QStringLiteral("pin.slash"),
                                     .action = [self] {
                                         if (self) self->closeAllPins();
                                     }});
    }
    entries.append(TrayMenuEntry{.title = L10n::text(QStringLiteral("设置…")),
                                 .symbol = QStringLiteral("gearshape"),
                                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma),
                                 .action = [self] {
                                     if (self) self->windows().openSettings();
                                 }});
    // An empty entry stands between the groups, as after the captures above.
    entries.append(TrayMenuEntry{});
    entries.append(TrayMenuEntry{.title = L10n::text(QStringLiteral("退出 Korvane")),
                                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q),
                                 .action = [self] {
                                     if (self) self->quitProtocol().quitAppCompletely();
                                 }});
    return entries;
}
