#include "Views/Capture/CaptureScreenDesktop.h"

#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Models/L10n.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "Platform/X11/SystemDisplayLayout.h"
#include "Platform/X11/X11WindowState.h"
#include "Views/Capture/CaptureTrayIcon.h"
#include "Views/Common/MessageBoxText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>

#include <chrono>
#include <utility>

namespace {

// A window with a title bar at the normal level on the screen: the main window and the settings,
// not pins, toasts, panels or the overlay, and not a minimised window (nothing of it shows).
bool isTitledNormalWindow(const QWidget& widget) {
    const Qt::WindowFlags flags = widget.windowFlags();
    return widget.isVisible() && !widget.isMinimized() && widget.windowType() == Qt::Window &&
           !(flags & Qt::FramelessWindowHint) && !(flags & Qt::WindowStaysOnTopHint);
}

}  // namespace

CaptureScreenDesktop::CaptureScreenDesktop(Clipboard& clipboard, TimerSource& timers)
    : timers_(timers),
      source_(X11ScreenSource::open()),
      overlayHost_(clipboard, &GlobalHotkeyManager::shared()),
      pins_(clipboard) {
    // A capture connection of our own: the shared one is also leased by worker threads.
    if (!source_) unreadable_.emplace(X11ScreenSource::shared());
    scroll_ = std::make_unique<ScrollCaptureScreenEnvironment>(screenSource(), GlobalHotkeyManager::shared());
}

CaptureScreenDesktop::~CaptureScreenDesktop() = default;

ScreenSource& CaptureScreenDesktop::screenSource() { return source_ ? *source_ : unreadable_->source(); }

DisplayLayout CaptureScreenDesktop::displayLayout() { return SystemDisplayLayout::current(); }

GlobalHotkeyManager& CaptureScreenDesktop::hotkeys() { return GlobalHotkeyManager::shared(); }

TextRecognizer& CaptureScreenDesktop::textRecognizer() { return SharedTextRecognizer::instance(); }

bool CaptureScreenDesktop::hideTitledWindows() {
    hiddenWindows_.clear();
    QList<std::uintptr_t> ids;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!isTitledNormalWindow(*widget)) continue;
        hiddenWindows_.append(widget);
        ids.append(widget->winId());
    }
    // Watching starts before the first hide, so no unmap or drawing goes unseen.
    hiding_ = hiddenWindows_.isEmpty() ? nullptr : std::make_unique<X11UnmapWatcher>(ids);
    repaint_ = hiding_ ? std::make_unique<X11RepaintWatcher>(hiding_->area(), hiding_->frames()) : nullptr;
    for (const QPointer<QWidget>& widget : std::as_const(hiddenWindows_)) widget->hide();
    return !hiddenWindows_.isEmpty();
}

void CaptureScreenDesktop::whenTitledWindowsGone(std::function<void()> gone) {
    hidingNotifier_.reset();
    if (!hiding_ || hiding_->socket() < 0) {
        hiding_.reset();
        repaint_.reset();
        gone();
        return;
    }
    if (hiding_->poll()) {
        hiding_.reset();
        whenUncoveredAreaRepainted(std::move(gone));
        return;
    }
    hidingNotifier_ = std::make_unique<QSocketNotifier>(hiding_->socket(), QSocketNotifier::Read);
    QObject::connect(hidingNotifier_.get(), &QSocketNotifier::activated, hidingNotifier_.get(), [this, gone] {
        if (!hiding_ || !hiding_->poll()) return;
        // Off before the watcher closes its socket under it.
        hidingNotifier_->setEnabled(false);
        hidingNotifier_.release()->deleteLater();
        hiding_.reset();
        whenUncoveredAreaRepainted(gone);
    });
}

// Without a compositor the windows below paint what we uncovered in their own time: a grab before
// that would show our windows' last pixels.
void CaptureScreenDesktop::whenUncoveredAreaRepainted(std::function<void()> repainted) {
    if (!repaint_) {
        repainted();
        return;
    }
    repaint_->whenSettled(X11RepaintWatcher::usualQuiet, X11RepaintWatcher::usualDeadline, timers_,
                          std::move(repainted));
}

void CaptureScreenDesktop::restoreTitledWindows() {
    const QList<QPointer<QWidget>> taken = std::exchange(hiddenWindows_, {});
    for (const QPointer<QWidget>& widget : taken) {
        if (!widget) continue;
        widget->show();
        widget->raise();
        widget->activateWindow();
    }
}

void CaptureScreenDesktop::forgetTitledWindows() { hiddenWindows_.clear(); }

std::unique_ptr<StatusTray> CaptureScreenDesktop::makeStatusTray(StatusTray::EntryProvider entries) {
    return std::make_unique<CaptureTrayIcon>(std::move(entries));
}

std::optional<std::uint32_t> CaptureScreenDesktop::foreignActiveWindow() {
    return X11WindowState::foreignActiveWindow();
}

void CaptureScreenDesktop::presentPermissionDeniedAlert() {
    QMessageBox box(QMessageBox::Information, QString(), L10n::text(QStringLiteral("需要授权「录屏与系统录音」权限")));
    box.setInformativeText(L10n::text(QStringLiteral(
        "Korvane 截屏与离线文字识别仅依赖 macOS 录屏权限（无需辅助功能权限）。请在「系统设置 → 隐私与安全性 → "
        "录屏与系统录音」中勾选 Korvane；若已勾选，请点击「退出并重启应用」让系统刷新进程权限。")));
    // No button to open system settings: X11 has no page that grants screen access.
    QPushButton* const relaunch =
        box.addButton(L10n::text(QStringLiteral("退出并重启应用")), QMessageBox::DestructiveRole);
    box.addButton(L10n::text(QStringLiteral("稍后")), QMessageBox::RejectRole);
    MessageBoxText::fit(box);
    box.exec();
    if (box.clickedButton() == relaunch) ScreenCaptureEngine::relaunchApp();
}
