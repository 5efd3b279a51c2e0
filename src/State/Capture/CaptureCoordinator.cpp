/*
 * Runs a screen capture from the command to its result. trigger() admits one capture at a time
 * through capturing_, runCaptureAction() gets the program's own windows out of the way where the
 * settings ask for it, and the picture comes either from a direct grab or from a choice on the
 * frozen overlay. The result is then copied, saved, pinned, edited, read as text or continued as a
 * scrolling capture. Each way out has to reach endCapture(), or later commands stay blocked.
 * attachDesktop() belongs before start().
 */
#include "State/Capture/CaptureCoordinator.h"

#include "Engine/Capture/CaptureFileWriter.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Models/Capture/CaptureFilenameTemplate.h"
#include "Models/ExportFormat.h"
#include "Models/L10n.h"
#include "Platform/Desktop/ProcessMemory.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Recognition/TextRecognizer.h"
#include "Platform/X11/ScreenSource.h"
#include "State/BackgroundWork.h"
#include "State/Capture/CaptureDesktop.h"
#include "State/Capture/CaptureOverlayController.h"
#include "State/Capture/CaptureOverlayHost.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Capture/PinBoard.h"
#include "State/Capture/ScrollCaptureSession.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/ContinueWhileAlive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <QTimer>

#include <utility>

namespace {

const QString okSymbol = QStringLiteral("checkmark.circle.fill");
const QString failSymbol = QStringLiteral("exclamationmark.triangle.fill");
const QString copySymbol = QStringLiteral("doc.on.doc.fill");
const QString textSymbol = QStringLiteral("text.viewfinder");

// What a reader counts as characters: grapheme clusters, not UTF-16 units.
int characterCount(const QString& text) {
    // A letter followed by a combining accent is two units but counts as one here; an empty text
    // gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

// Touching edges count as inside, so a selection that exactly fills a window still finds that
// window.
bool containsRect(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

// The tray receives its actions while this object is still being built. That works because
// trayActions() only wraps a guarded pointer in closures and reads no member.
CaptureCoordinator::CaptureCoordinator(CaptureSettingsStore& settings, Clipboard& clipboard, EditorViewModel& editor,
                                       std::function<void()> showEditor)
    : settings_(settings),
      clipboard_(clipboard),
      editor_(editor),
      showEditor_(std::move(showEditor)),
      windows_(settings, clipboard, quit_),
      tray_(settings, trayActions()) {
    // Captures free pictures of tens of megabytes; once things are quiet the heap hands them back.
    memoryRelease_.setSingleShot(true);
    // Starting a running timer begins the wait anew, so captures in quick succession lead to one
    // release, a second after the last.
    memoryRelease_.setInterval(1000);
    connect(&memoryRelease_, &QTimer::timeout, this, [] { ProcessMemory::releaseFreeMemory(); });
    // A screen's worth (33 MB at 4K): not to be kept by an idle program.
    grabBufferRelease_.setSingleShot(true);
    connect(&grabBufferRelease_, &QTimer::timeout, this, [this] {
        // A new capture may have begun during the wait and be using the buffer. It is left alone
        // then, and endCapture() starts this timer again.
        if (desktop_ && !capturing_) desktop_->screenSource().releaseMemory();
    });
}

CaptureCoordinator::~CaptureCoordinator() = default;

TrayMenu::Actions CaptureCoordinator::trayActions() {
    // The actions are held by the tray and could be called late, so each goes through a guarded
    // pointer and does nothing once the coordinator is gone.
    const QPointer<CaptureCoordinator> self(this);
    // Turns a plain function on the coordinator into a guarded callback without arguments; capture
    // and pinCount need an argument or a result and carry their own check.
    const auto call = [self](void (*action)(CaptureCoordinator&)) {
        return [self, action] {
            if (self) action(*self);
        };
    };
    return {
        .capture =
            [self](CaptureActionKind kind) {
        if (self) self->trigger(kind);
        },
        .showMainWindow = call([](CaptureCoordinator& c) { c.windows().showMainWindow(); }),
        .pinCount = [self] { return self ? self->pinCount() : 0; },
        .closeAllPins = call([](CaptureCoordinator& c) { c.closeAllPins(); }),
        .openSettings = call([](CaptureCoordinator& c) { c.windows().openSettings(); }),
        .quit = call([](CaptureCoordinator& c) { c.quitProtocol().quitAppCompletely(); }),
        };
}

// Call it before start(), which takes effect once and wires up only a desktop that is already
// there. The desktop is not owned and must outlive its use here.
void CaptureCoordinator::attachDesktop(CaptureDesktop& desktop) {
    desktop_ = &desktop;
    overlay_ = std::make_unique<CaptureOverlayController>(desktop.overlayHost());
}

void CaptureCoordinator::start() {
    if (started_) return;
    started_ = true;
    CaptureSettingsStore& settings = settings_;
    settings.applyAppearanceToApp();
    // Without a desktop the appearance is still applied, but hot keys, pins and tray stay
    // unconnected.
    if (!desktop_) return;
    const QPointer<CaptureCoordinator> self(this);
    // These callbacks are stored in objects that do not belong to the coordinator, hence the
    // guarded pointer in each of them.
    settings.onHotkeysChanged = [self] {
        if (self) self->syncGlobalHotkeys();
    };
    settings.onMenuBarPreferenceChanged = [self](bool enabled) {
        if (self) self->tray_.setShown(*self->desktop_, enabled);
    };
    desktop_->pins().onCloseImage = [self](const QImage& image) {
        // The setting is read when a pin closes, so a change applies to pins that are already
        // open.
        if (self && self->settings_.copyOnClose()) self->copyToClipboard(image);
    };
    // Nothing was copied for a pin sent to the editor: no copied mark.
    desktop_->pins().onOpenInEditor = [self](const QImage& image) {
        if (self) self->openImageInEditor(image, std::nullopt, std::nullopt, false);
    };
    desktop_->hotkeys().onTrigger = [self](CaptureActionKind kind) {
        if (self) self->trigger(kind);
    };
    syncGlobalHotkeys();
    tray_.setShown(*desktop_, settings.keepRunningInMenuBar());
    // Text capture is a hot key away at any time: its recogniser keeps the least it needs loaded.
    desktop_->textRecognizer().keepReady();
}

void CaptureCoordinator::pinImage(const QImage& image, const std::optional<QRectF>& nearScreenRect) {
    if (desktop_) desktop_->pins().pin(image, nearScreenRect);
}

int CaptureCoordinator::pinCount() const { return desktop_ ? desktop_->pins().pinCount() : 0; }

void CaptureCoordinator::closeAllPins() {
    if (desktop_) desktop_->pins().closeAllPins();
}

// Hands over the whole stored map, not just what changed. desktop_ is used unchecked: both callers
// are reached only after start() has found one.
void CaptureCoordinator::syncGlobalHotkeys() {
    const HotkeyMap& stored = settings_.hotkeys();
    desktop_->hotkeys().updateBindings(GlobalHotkeyManager::Bindings(stored.keyValueBegin(), stored.keyValueEnd()));
}

// The gate for commands from hot keys and the tray. The order of the checks matters: showing the
// main window works during a capture too, and an open scrolling capture is asked before capturing_
// would turn the command away, since that flag stays set for as long as the session lives.
void CaptureCoordinator::trigger(CaptureActionKind kind) {
    if (kind == CaptureActionKind::openMainWindow) {
        windows_.toggleMainWindowVisibility();
        return;
    }
    if (scrollSession_) {
        // The unfinished long image is dealt with first; then the command runs again.
        const QPointer<CaptureCoordinator> self(this);
        scrollSession_->requestReplacement([self, kind] {
            if (self) self->trigger(kind);
        });
        return;
    }
    if (capturing_ || !desktop_) return;
    // Also when there is none: an old window must not be brought back by a later capture.
    previousWindow_ = desktop_->foreignActiveWindow();
    // Checked before capturing_ is set, so this refusal leaves nothing to undo.
    if (kind == CaptureActionKind::repeatLastArea && !settings_.lastCaptureRegion()) {
        showToast(L10n::text(QStringLiteral("暂无上次截屏区域记录")), QStringLiteral("info.circle"));
        return;
    }
    // Set now although the work starts in the next turn of the event loop; a second hot key in
    // between is already refused, and the handler that called this can return first.
    capturing_ = true;
    QTimer::singleShot(0, this, [this, kind] { runCaptureAction(kind); });
}

// Starts the chosen kind of capture. A branch that gives up here must call endCapture() itself;
// the others pass that duty on to the callbacks they start.
void CaptureCoordinator::runCaptureAction(CaptureActionKind kind) {
    CaptureSettingsStore& settings = settings_;
    switch (kind) {
    case CaptureActionKind::areaOrWindow:
        hideWindowsThen([this] { startFrozenOverlay(CaptureOverlayMode::areaOrWindow); });
        return;
    case CaptureActionKind::scrolling:
        hideWindowsThen([this] { startFrozenOverlay(CaptureOverlayMode::scrollingDirect); });
        return;
    case CaptureActionKind::ocr:
        // The recogniser can get ready while the user is still choosing an area.
        desktop_->textRecognizer().warmUp();
        hideWindowsThen([this] { startFrozenOverlay(CaptureOverlayMode::ocrDirect); });
        return;
    case CaptureActionKind::fullscreen:
        // The capture system is put together inside the callback, after the wait for hidden
        // windows, so it describes the windows and displays at the moment of the grab.
        hideWindowsThen([this] {
            runDirectCapture([this] {
                const ScreenCaptureEngine::CaptureSystem system{desktop_->screenSource(), desktop_->ownWindows(),
                                                                desktop_->displayLayout()};
                return ScreenCaptureEngine::captureDisplayUnderCursor(system, settings_.includeCursor());
            });
        });
        return;
    case CaptureActionKind::repeatLastArea:
        // trigger() has looked already, but the event loop ran in between and the setting may have
        // changed.
        if (!settings.lastCaptureRegion()) {
            endCapture();
            return;
        }
        hideWindowsThen([this] {
            const auto& region = settings_.lastCaptureRegion();
            // The wait for hidden windows gives the region another chance to go. By now windows
            // may be hidden, so they are restored before the capture ends.
            if (!region) {
                desktop_->restoreTitledWindows();
                endCapture();
                return;
            }
            // A copy, so the grab does not depend on a reference into the settings.
            const CaptureRegionRecord record = *region;
            runDirectCapture([this, record] {
                const ScreenCaptureEngine::CaptureSystem system{desktop_->screenSource(), desktop_->ownWindows(),
                                                                desktop_->displayLayout()};
                return ScreenCaptureEngine::captureRegion(system, record, settings_.includeCursor());
            });
        });
        return;
    case CaptureActionKind::timer: {
        // Asked before the countdown, so nobody waits for a picture that cannot be taken.
        if (!ScreenCaptureEngine::verifyScreenCapturePermissionLive(desktop_->screenSource())) {
            ScreenCaptureEngine::requestScreenCapturePermission(desktop_->screenSource());
            desktop_->restoreTitledWindows();
            endCapture();
            desktop_->presentPermissionDeniedAlert();
            return;
        }
        // Hidden without hideWindowsThen(): no answer is awaited here, as the countdown comes
        // before the grab.
        if (settings.hideMainWindowDuringCapture()) desktop_->hideTitledWindows();
        const QPointer<CaptureCoordinator> self(this);
        // The first callback follows a finished countdown, the second a cancelled one, which has
        // to undo the hiding and end the capture.
        overlay_->runCountdown(
            settings.timerDelaySeconds(),
            [self] {
            // Deferred by one turn of the event loop, so the controller's countdown callback has
            // returned before the same controller presents the overlay.
            if (self)
                QTimer::singleShot(0, self, [self] { self->startFrozenOverlay(CaptureOverlayMode::areaOrWindow); });
            },
            [self] {
            if (!self) return;
            self->desktop_->restoreTitledWindows();
            self->endCapture();
        });
        return;
    }
    // trigger() answers this kind itself; if it arrives here all the same, capturing_ has to be
    // released.
    case CaptureActionKind::openMainWindow:
        windows_.toggleMainWindowVisibility();
        endCapture();
        return;
    }
}

// Runs next at once if the setting is off or no window was hidden; otherwise next waits in
// afterHiding_ until the windows are gone or the time limit has passed.
void CaptureCoordinator::hideWindowsThen(const std::function<void()>& next) {
    const bool hidden = settings_.hideMainWindowDuringCapture() && desktop_->hideTitledWindows();
    if (!hidden) {
        next();
        return;
    }
    // The grab waits for the X server's word that the windows left the screen, never a set time;
    // a window manager that never answers only delays the capture up to the limit.
    afterHiding_ = next;
    // Created on first use and reused. It calls the same method as the desktop's answer, with
    // false for a wait that ran out.
    if (!hidingLimit_) hidingLimit_ = desktop_->timers().makeTimer(false, [this] { hiddenWindowsGone(false); });
    hidingLimit_->start(hiddenWindowsLimit);
    // Numbers the wait so that an answer can be matched to it. If wait 5 times out, the counter
    // moves to 6, and an answer arriving late for 5 is ignored.
    const int wait = ++hidingWait_;
    const QPointer<CaptureCoordinator> self(this);
    desktop_->whenTitledWindowsGone([self, wait] {
        if (self && self->hidingWait_ == wait) self->hiddenWindowsGone(true);
    });
}

void CaptureCoordinator::hiddenWindowsGone(bool gone) {
    hidingLimit_->stop();
    ++hidingWait_;  // a late answer finds nothing left to do
    if (!gone) {
        qWarning("Korvane: hidden windows were still on the screen after %lld ms; capturing anyway",
                 static_cast<long long>(hiddenWindowsLimit.count()));
    }
    // Emptied before it is called, so next runs once and may itself begin another wait without
    // having its entry wiped afterwards.
    if (const auto next = std::exchange(afterHiding_, nullptr)) next();
}

// Grabs all displays first and lets the user choose on these still pictures; what moves on the
// screen afterwards does not affect a cropped area.
void CaptureCoordinator::startFrozenOverlay(CaptureOverlayMode mode) {
    const CaptureSettingsStore& settings = settings_;
    // A scrolling capture's first part is stitched to later frames, which never show the pointer.
    const bool includeCursor = mode != CaptureOverlayMode::scrollingDirect && settings.includeCursor();
    const ScreenCaptureEngine::CaptureSystem system{desktop_->screenSource(), desktop_->ownWindows(),
                                                    desktop_->displayLayout()};
    auto frozen =
        ScreenCaptureEngine::captureAllDisplaysFrozen(system, includeCursor, settings.hideMainWindowDuringCapture());
    if (!frozen) {
        handleCaptureFailure(frozen.error());
        return;
    }
    const QPointer<CaptureCoordinator> self(this);
    // Needed twice: by the overlay for picking a window, and by the outcome handler for finding
    // the window under a scrolling selection.
    const QList<CapturableWindowInfo> windows = frozen->windows;
    overlay_->present(CaptureOverlayController::Presentation{
        .displays = std::move(frozen->displays),
        .windows = windows,
        .mode = mode,
        .shadowStyle = settings.windowShadowStyle(),
        .showMagnifier = settings.showCaptureMagnifier(),
        .copyOnClose = settings.copyOnClose(),
        .onMagnifierPreferenceChanged =
            [self](bool show) {
        if (self) self->settings_.setShowCaptureMagnifier(show);
        },
        .onOutcome =
            [self, windows](CaptureOverlaySelectionOutcome outcome) {
        if (!self) return;
        // Handled in the next turn of the event loop, so the overlay's own callback has returned
        // before a follow-up action starts. The outcome is copied for that reason.
        QTimer::singleShot(0, self, [self, outcome, windows] { self->handleOverlayOutcome(outcome, windows); });
        },
                      .onCancel =
                          [self] {
        if (!self) return;
        // A cancelled capture brings the hidden windows back.
        self->desktop_->restoreTitledWindows();
        self->endCapture();
                      },
        });
}

// Takes the picture on the spot, without an overlay, and sends it to the follow-up actions from
// the settings. No application name is known on this path.
void CaptureCoordinator::runDirectCapture(const std::function<std::expected<QImage, ScreenCaptureError>()>& capture) {
    const auto image = capture();
    if (!image)
        handleCaptureFailure(image.error());
    else
        finishDirectCapture(*image, std::nullopt);
}

// Common end for failed grabs: windows come back and capturing_ is released before the user is
// told. A denied permission gets its own alert, other errors a toast.
void CaptureCoordinator::handleCaptureFailure(const ScreenCaptureError& error) {
    desktop_->restoreTitledWindows();
    endCapture();
    if (error.kind == ScreenCaptureError::Kind::permissionDenied)
        desktop_->presentPermissionDeniedAlert();
    else
        showToast(error.localizedDescription(), failSymbol);
}

// Opens the gate for the next command and starts both memory timers. It leaves hidden windows
// alone, so callers decide beforehand whether to restore them, as after a cancel, or to forget
// them, as after a result.
void CaptureCoordinator::endCapture() {
    capturing_ = false;
    memoryRelease_.start();
    grabBufferRelease_.start(grabBufferKeptFor);
    emit captureFinished();
}

void CaptureCoordinator::handleOverlayOutcome(const CaptureOverlaySelectionOutcome& outcome,
                                              const QList<CapturableWindowInfo>& windows) {
    if (const auto* cropped = std::get_if<CaptureOverlayCroppedOutcome>(&outcome)) {
        // Remembered for repeatLastArea. Picking a window does not change it.
        settings_.setLastCaptureRegion(cropped->regionRecord);
        if (cropped->action == CaptureOverlayAction::scrolling) {
            std::optional<CapturableWindowInfo> target;
            for (const CapturableWindowInfo& window : windows) {
                // The first window in the list that holds the whole selection is the target. With
                // none, startScrolling() falls back to the window that was active before the
                // capture.
                if (containsRect(window.frame, cropped->screenRect)) {
                    target = window;
                    break;
                }
            }
            startScrolling(*cropped, target);
            return;
        }
        // The cropped picture comes from the frozen grab; nothing is captured again.
        performExplicitCaptureAction(cropped->action, cropped->image, std::nullopt, cropped->screenRect);
        return;
    }
    // Copied, because the outcome passed in is gone by the time the delayed capture runs.
    const auto picked = std::get<CaptureOverlayWindowOutcome>(outcome);
    QTimer::singleShot(windowCaptureDelayMs, this, [this, picked] {
        const CaptureSettingsStore& settings = settings_;
        const ScreenCaptureEngine::CaptureSystem system{desktop_->screenSource(), desktop_->ownWindows(),
                                                        desktop_->displayLayout()};
        const auto captured = ScreenCaptureEngine::captureWindow(
            system, picked.info.windowID, settings.windowShadowStyle(), settings.includeCursor());
        if (!captured) {
            handleCaptureFailure(captured.error());
            return;
        }
        // The name found by the capture is preferred, with the one from the picked entry as
        // fallback.
        const QString appName = captured->appName.value_or(picked.info.appName);
        // A window picked without an action follows the settings for finished captures; with one,
        // that action decides.
        if (!picked.action)
            finishDirectCapture(captured->image, appName);
        else
            performExplicitCaptureAction(picked.action, captured->image, appName, picked.info.frame);
    });
}

ScrollCaptureSession* CaptureCoordinator::scrollSession() const { return scrollSession_; }

// Hands the selected area over to a session that collects the long picture. The session is a child
// of this object and reports back through callbacks.
void CaptureCoordinator::startScrolling(const CaptureOverlayCroppedOutcome& cropped,
                                        std::optional<CapturableWindowInfo> target) {
    ScrollCaptureEnvironment* environment = desktop_->scrollEnvironment();
    if (!environment) {
        desktop_->forgetTitledWindows();
        endCapture();
        return;
    }
    const QPointer<CaptureCoordinator> self(this);
    ScrollCaptureSession::Callbacks callbacks{
        .copyOnClose = [self] { return self && self->settings_.copyOnClose(); },
        .deliver =
            [self](const QImage& image, ScrollCaptureSession::Delivery delivery, std::function<void(bool)> done) {
        // done tells the session whether the picture arrived. Editing and copying answer at once,
        // saving answers when the file is written or has failed.
        if (!self) {
            done(false);
            return;
        }
        switch (delivery) {
        case ScrollCaptureSession::Delivery::edit:
            self->openImageInEditor(image, std::nullopt, std::nullopt, false);
            done(true);
            return;
        case ScrollCaptureSession::Delivery::copy:
        case ScrollCaptureSession::Delivery::copyAndClose:
            done(ImageIOHelper::copyToClipboard(self->clipboard_, image));
            return;
        case ScrollCaptureSession::Delivery::saveAndQuit:
            self->saveImageToDisk(image, std::nullopt,
                                  [done](const std::optional<QString>& saved) { done(saved.has_value()); });
            return;
        }
        },
        .closed =
            [self] {
        if (!self) return;
        // The session is still inside the call that brought us here, so it is deleted later. The
        // pointer is cleared at once, which lets trigger() accept new captures.
        if (self->scrollSession_) self->scrollSession_->deleteLater();
        self->scrollSession_.clear();
        self->desktop_->restoreTitledWindows();
        self->endCapture();
        },
        };
    // The window that had the keyboard before the capture takes it back from the overlay.
    if (previousWindow_) environment->activateWindow(*previousWindow_);
    // A resume gives the keyboard to the scrolled window, or else to that one.
    const std::optional<std::uint32_t> sourceWindow = target ? std::optional(target->windowID) : previousWindow_;
    // The capture stays under way (capturing_) until the scrolling capture closes.
    scrollSession_ =
        new ScrollCaptureSession(*environment, cropped.regionRecord, cropped.image.size(), cropped.screenRect,
                                 std::move(target), sourceWindow, std::move(callbacks), this);
    // Stays set after the capture: it may be running when the capture closes, and answers "now"
    // without one.
    quit_.scrollTerminationHook = [self](QuitProtocol::LaterAnswer answerLater) {
        if (!self || !self->scrollSession_) return TerminationReply::now;
        return self->scrollSession_->terminationReply(
            [self] {
            if (self) self->quit_.isExplicitQuitRequested = false;
            },
            std::move(answerLater));
    };
    // Begins with the area already cut from the frozen grab, after the quit hook is in place.
    scrollSession_->start(cropped.image);
}

// Applies the settings to a capture that came without an explicit action: copy first, then save if
// asked, then the editor or a toast.
void CaptureCoordinator::finishDirectCapture(const QImage& image, const std::optional<QString>& appName) {
    const CaptureSettingsStore& settings = settings_;
    // Kept for the final message: the setting could change while the file is being written, but
    // what was done should be reported.
    const bool copied = settings.autoCopyToClipboard();
    if (copied) copyToClipboard(image);
    // Runs at once without a save, otherwise after it. Picture and name are captured by value
    // because this function has returned by then.
    const auto finish = [this, image, appName, copied](bool saveAsked, std::optional<QString> saved) {
        if (settings_.openInEditorAfterCapture()) {
            openImageInEditor(image, appName, saved, std::nullopt);
        } else {
            // The toast names what took place: both, saved or copied. If neither was asked for,
            // none appears.
            if (saved && copied)
                showToast(L10n::text(QStringLiteral("已复制并保存 %1$@"), fileName(*saved)), okSymbol);
            else if (saved)
                showToast(L10n::text(QStringLiteral("已保存 %1$@"), fileName(*saved)), okSymbol);
            else if (copied)
                showToast(L10n::text(QStringLiteral("已复制截图到剪贴板")), okSymbol);
            // Needed on this branch only, since openImageInEditor() does it itself.
            desktop_->forgetTitledWindows();
        }
        // A failed save is said, not swallowed; the image went where it was asked to all the same.
        if (saveAsked && !saved) showToast(saveFailedText(), failSymbol);
        endCapture();
    };
    if (settings.autoSaveToDisk())
        saveImageToDisk(image, appName, [finish](std::optional<QString> saved) { finish(true, saved); });
    else
        finish(false, std::nullopt);
}

// Carries out what the user chose on the overlay. The automatic copy and save from the settings
// still apply alongside, except to text recognition.
void CaptureCoordinator::performExplicitCaptureAction(std::optional<CaptureOverlayAction> action, const QImage& image,
                                                      const std::optional<QString>& appName,
                                                      const QRectF& nearScreenRect) {
    const CaptureSettingsStore& settings = settings_;
    // Ends a capture without restoring the hidden windows. It is copied into the save callbacks,
    // which run after this function has returned.
    const auto leaveHidden = [this] {
        desktop_->forgetTitledWindows();
        endCapture();
    };
    // No action means edit. Scrolling arrives here only from a picked window, since a cropped area
    // has already gone to startScrolling(), and it is opened in the editor too.
    switch (action.value_or(CaptureOverlayAction::edit)) {
    case CaptureOverlayAction::edit:
    case CaptureOverlayAction::scrolling: {
        if (settings.autoCopyToClipboard()) copyToClipboard(image);
        const auto open = [this, image, appName](bool saveAsked, std::optional<QString> saved) {
            openImageInEditor(image, appName, saved, std::nullopt);
            if (saveAsked && !saved) showToast(saveFailedText(), failSymbol);
            endCapture();
        };
        if (settings.autoSaveToDisk())
            saveImageToDisk(image, appName, [open](std::optional<QString> saved) { open(true, saved); });
        else
            open(false, std::nullopt);
        return;
    }
    case CaptureOverlayAction::copy:
        // Copying was asked for outright, so the automatic copy setting is not consulted.
        copyToClipboard(image);
        if (!settings.autoSaveToDisk()) {
            showToast(L10n::text(QStringLiteral("已复制截图到剪贴板")), copySymbol);
            leaveHidden();
            return;
        }
        saveImageToDisk(image, appName, [this, leaveHidden](std::optional<QString> saved) {
            if (saved)
                showToast(L10n::text(QStringLiteral("已复制并保存 %1$@"), fileName(*saved)), copySymbol);
            else
                showToast(saveFailedText(), failSymbol);
            leaveHidden();
        });
        return;
    case CaptureOverlayAction::pin:
        if (settings.autoCopyToClipboard()) copyToClipboard(image);
        // The pin appears at once and does not wait for the file; a failed save is reported but
        // leaves the pin in place.
        desktop_->pins().pin(image, nearScreenRect);
        if (!settings.autoSaveToDisk()) {
            leaveHidden();
            return;
        }
        saveImageToDisk(image, appName, [this, leaveHidden](std::optional<QString> saved) {
            if (!saved) showToast(saveFailedText(), failSymbol);
            leaveHidden();
        });
        return;
    // performOCR() ends the capture itself once the text is there.
    case CaptureOverlayAction::ocr: performOCR(image); return;
    case CaptureOverlayAction::quickSave:
        if (settings.autoCopyToClipboard()) copyToClipboard(image);
        // Saves whatever the automatic save setting says; a second, automatic save is not added.
        saveImageToDisk(image, appName, [this, leaveHidden](std::optional<QString> saved) {
            if (saved)
                showToast(L10n::text(QStringLiteral("已保存 %1$@"), fileName(*saved)), okSymbol);
            else
                showToast(saveFailedText(), failSymbol);
            leaveHidden();
        });
        return;
    }
}

// Opens a capture from its saved file if there is one, otherwise straight from memory under a name
// made from the template. copied overrides the mark in the message; nullopt lets the automatic
// copy setting decide.
void CaptureCoordinator::openImageInEditor(const QImage& image, const std::optional<QString>& appName,
                                           const std::optional<QString>& savedPath, std::optional<bool> copied) {
    const CaptureSettingsStore& settings = settings_;
    if (desktop_) desktop_->forgetTitledWindows();
    windows_.showMainWindow();
    if (savedPath) {
        // The saved file is what the editor holds, read off the interface thread: its message comes
        // once it has opened.
        editor_.loadImage(QUrl::fromLocalFile(*savedPath),
                          L10n::text(QStringLiteral("已截屏并保存 %1$@"), fileName(*savedPath)));
    } else {
        const QString name = CaptureFilenameTemplate::renderFileName(
            settings.filenameTemplate(), QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), image.width(),
            image.height(), appName, 1, ExportFormats::fileExtension(settings.exportOptions().format));
        // This name only suggests where the picture would be saved; nothing is written here.
        editor_.loadImage(image, name, settings.saveDirectoryURL());
    }
    editor_.setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    showEditor_();
    // The saved case has already given its message to loadImage().
    if (!savedPath) {
        const QString suffix =
            copied.value_or(settings.autoCopyToClipboard()) ? L10n::text(QStringLiteral("（已复制）")) : QString();
        editor_.showToast(L10n::text(QStringLiteral("已载入截屏 %1$@ × %2$@%3$@"), QString::number(image.width()),
                                     QString::number(image.height()), suffix));
    }
}

// Writes the picture in the background and calls done with the path, or with nullopt on failure.
// Callers put whatever must wait for the result, such as endCapture(), into done.
void CaptureCoordinator::saveImageToDisk(const QImage& image, const std::optional<QString>& appName,
                                         std::function<void(std::optional<QString>)> done) {
    const CaptureSettingsStore& settings = settings_;
    // Settings and time are fixed now, so the worker does not touch the settings store, and a
    // change made during the write does not affect this file.
    CaptureFileWriter::Request request{
        .image = image,
        .directory = settings.saveDirectoryURL().toLocalFile(),
        .filenameTemplate = settings.filenameTemplate(),
        .appName = appName,
        .options = settings.exportOptions(),
        .date = QDateTime::currentDateTime(),
    };
    // Encoding (and pngquant) off the interface thread: the screen stays responsive meanwhile.
    quit_.saveStarted();
    BackgroundWork::run(
        this, [request = std::move(request)] { return CaptureFileWriter::save(request); },
        [this, done = std::move(done)](const std::expected<QString, ImageIOError>& saved) {
        // Set before done runs, because the failure message built there reads it. A success clears
        // the reason of an earlier failure.
        lastSaveFailureReason_ = saved ? QString() : saved.error().reason;
        if (saved) emit captureSaved(*saved);
        done(saved ? std::optional<QString>(*saved) : std::nullopt);
        // Balances saveStarted() for success and failure alike, and after done, so the follow-up
        // work is finished before the save counts as over.
        quit_.saveFinished();
        memoryRelease_.start();
        grabBufferRelease_.start(grabBufferKeptFor);
        });
}

// Recognition runs asynchronously, and capturing_ stays set until the answer comes. Found text
// replaces the clipboard; an error or an empty result leaves it as it was and only shows a toast.
void CaptureCoordinator::performOCR(const QImage& image) {
    ContinueWhileAlive::then(ScreenCaptureEngine::recognizeTextAsync(desktop_->textRecognizer(), image), this,
                             [this](const std::expected<QString, ScreenCaptureError>& text) {
        if (!text) {
            showToast(text.error().localizedDescription(), failSymbol);
        } else if (text->isEmpty()) {
            showToast(L10n::text(QStringLiteral("未识别到有效文字")), textSymbol);
        } else {
            clipboard_.setText(*text);
            showToast(L10n::text(QStringLiteral("已复制识别文本（%1$@ 字）"), QString::number(characterCount(*text))),
                      textSymbol);
        }
        desktop_->forgetTitledWindows();
        endCapture();
    });
}

QString CaptureCoordinator::saveFailedText() const {
    // Without a reason from the writer the general text is used, which points to the folder's
    // permissions.
    if (lastSaveFailureReason_.isEmpty()) return L10n::text(QStringLiteral("保存截图失败，请检查目标目录权限"));
    return L10n::text(QStringLiteral("保存截图失败：%1$@"), lastSaveFailureReason_);
}

void CaptureCoordinator::showToast(const QString& message, const QString& symbol) {
    // Toasts need the desktop's overlay host; without a desktop the message is dropped.
    if (desktop_) desktop_->overlayHost().showToast(message, symbol);
}

void CaptureCoordinator::copyToClipboard(const QImage& image) { ImageIOHelper::copyToClipboard(clipboard_, image); }
