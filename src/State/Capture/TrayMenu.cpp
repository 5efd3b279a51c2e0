/*
 * Owns the tray icon and builds its menu from the settings and the owner's actions. The icon holds
 * a callback into entries(), so titles, shortcut labels, the pin count and the enabled state are
 * worked out again at each opening and nothing here has to track changes. Showing and hiding the
 * icon is creating and destroying the tray object.
 */
#include "State/Capture/TrayMenu.h"

#include "Models/L10n.h"
#include "State/Capture/CaptureDesktop.h"
#include "State/Capture/StatusTray.h"
#include "State/Settings/CaptureSettingsStore.h"

TrayMenu::TrayMenu(const CaptureSettingsStore& settings, Actions actions)
    : settings_(settings), actions_(std::move(actions)) {}

TrayMenu::~TrayMenu() = default;

void TrayMenu::setShown(CaptureDesktop& desktop, bool shown) {
    if (!shown) {
        statusTray_.reset();
        return;
    }
    // A second call with `shown` keeps the icon already there, even if it names another desktop.
    if (statusTray_) return;
    // The tray is ours: it never asks for entries after this menu is gone.
    statusTray_ = desktop.makeStatusTray([this] { return entries(); });
}

QList<TrayMenuEntry> TrayMenu::entries() const {
    const CaptureSettingsStore& settings = settings_;
    const auto capture = [&](const char* title, const char* symbol, CaptureActionKind kind, QString filledTitle = {}) {
        // An action without a hot key gets an empty sequence, so its entry shows no shortcut
        // label.
        const auto combo = settings.hotkey(kind);
        // The entry outlives this call, so its action holds copies of the function and the kind,
        // not references to locals.
        return TrayMenuEntry{
            .title = filledTitle.isEmpty() ? L10n::text(QString::fromUtf8(title)) : filledTitle,
            .symbol = QString::fromLatin1(symbol),
            .shortcut = combo ? combo->keySequence() : QKeySequence(),
            .action = [capture = actions_.capture, kind] { capture(kind); },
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
    // Index 5 is the repeat entry, counted from 0 in the list above; adding or moving a line
    // before it must change this number too. Without a remembered region there is nothing to
    // repeat.
    entries[5].enabled = settings.lastCaptureRegion().has_value();
    // Built like a capture entry only to pick up the hot key's label; its action is replaced next.
    TrayMenuEntry openMain = capture("打开 Korvane 主窗口", "macwindow", CaptureActionKind::openMainWindow);
    openMain.action = actions_.showMainWindow;  // always shows, never hides
    entries.append(openMain);
    // With no pins open the entry is left out rather than disabled.
    if (const int pins = actions_.pinCount(); pins > 0) {
        entries.append(TrayMenuEntry{.title = L10n::text(QStringLiteral("关闭全部贴图 (%1$@)"), QString::number(pins)),
                                     .symbol = QStringLiteral("pin.slash"),
                                     .action = actions_.closeAllPins});
    }
    entries.append(TrayMenuEntry{.title = L10n::text(QStringLiteral("设置…")),
                                 .symbol = QStringLiteral("gearshape"),
                                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma),
                                 .action = actions_.openSettings});
    entries.append(TrayMenuEntry{});
    entries.append(TrayMenuEntry{.title = L10n::text(QStringLiteral("退出 Korvane")),
                                 .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q),
                                 .action = actions_.quit});
    return entries;
}
