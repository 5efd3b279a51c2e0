/*
 * Connects a scrolling capture session to the desktop: it opens the frame source, makes the panel,
 * answers questions about displays and windows, and passes on lock, memory and display changes.
 * openFrames decides once per source whether frames come from the target window or the screen, and
 * the source carries that choice until it is destroyed. watch and unwatch, like armEscape and
 * disarmEscape, are pairs that the destructor closes if the session did not. A panel window is
 * known both to the handle its session owns and to the list here, through pointers that turn null
 * when the window goes.
 */
#include "Views/Capture/ScrollCaptureScreenEnvironment.h"

#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Engine/Capture/ScrollAccumulator.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/Desktop/MemoryPressureWatcher.h"
#include "Platform/X11/ScrollFrameStream.h"
#include "Platform/Desktop/SessionLockWatcher.h"
#include "Platform/X11/SystemDisplayLayout.h"
#include "Platform/X11/X11ScreenSource.h"
#include "Platform/X11/X11WindowState.h"
#include "Views/Capture/ScrollPreviewWindow.h"
#include "Views/Common/MessageBoxText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// The panel as its session holds it; the window itself goes with the event loop, so a session
// released after the application has ended touches no widget.
class PanelHandle final : public ScrollPanelSurface {
public:
    explicit PanelHandle(ScrollPreviewWindow* window) : window_(window) {}
    ~PanelHandle() override {
        // Deferred, since a session may release its handle from inside one of the window's own
        // event handlers.
        if (window_) window_->deleteLater();
    }
    QRectF frame() const override { return window_ ? window_->frame() : QRectF(); }
    void setFrame(const QRectF& frame) override {
        if (window_) window_->setFrame(frame);
    }
    void showWithoutActivating() override {
        if (window_) window_->showWithoutActivating();
    }
    void orderOut() override {
        if (window_) window_->orderOut();
    }
    void makeKey() override {
        if (window_) window_->makeKey();
    }
    std::optional<Screen> screen() const override { return window_ ? window_->screen() : std::nullopt; }
    void keepOutOf(const std::optional<QRectF>& area) override {
        if (window_) window_->keepOutOf(area);
    }

private:
    QPointer<ScrollPreviewWindow> window_;
};

// Frames read through the process's shared capture connection. Its screen buffer is kept only while
// they come: a paused or finished scrolling capture gives it back, and lets go of the window whose
// own pixels it read.
class SharedConnectionFrames final : public ScrollFrameSource {
public:
    SharedConnectionFrames(ScrollFrameStream::Grab grab, std::optional<std::uint32_t> keptWindow)
        : stream_(std::make_unique<ScrollFrameStream>(std::move(grab))), keptWindow_(keptWindow) {}
    // The stream goes first, as a grab still under way could use the pixels and the buffer given
    // back after it. A source that read the screen has no window to release.
    ~SharedConnectionFrames() override {
        stream_.reset();  // its thread has stopped grabbing
        const X11ScreenSource::Lease lease = X11ScreenSource::shared();
        if (keptWindow_) lease.source().releaseWindowPixels(*keptWindow_);
        lease.source().releaseMemory();
    }
    void start(std::function<void()> frameWaiting, std::function<void(ScreenCaptureError)> failed) override {
        stream_->start(std::move(frameWaiting), std::move(failed));
    }
    std::optional<QImage> takeFrame() override { return stream_->takeFrame(); }
    // Frames grabbed from the screen contain whatever lies over the region; a window's own pixels
    // do not.
    bool showsWindowsOnTop() const override { return !keptWindow_; }

private:
    std::unique_ptr<ScrollFrameStream> stream_;
    const std::optional<std::uint32_t> keptWindow_;
};

}  // namespace

ScrollCaptureScreenEnvironment::ScrollCaptureScreenEnvironment(ScreenSource& source, GlobalHotkeyManager& hotkeys)
    : source_(source), hotkeys_(hotkeys) {}

ScrollCaptureScreenEnvironment::~ScrollCaptureScreenEnvironment() {
    unwatch();
    // A session destroyed while running leaves its grab: Escape would never reach another program.
    if (escapeArmed_) hotkeys_.disarmScrollEscape();
    // Deleted directly, because deleteLater needs an event loop that may have ended. Windows
    // already gone read as null here, and a handle that outlives this finds its own pointer null.
    for (const QPointer<QWidget>& panel : std::as_const(panels_)) delete panel.data();
}

std::chrono::steady_clock::time_point ScrollCaptureScreenEnvironment::now() { return std::chrono::steady_clock::now(); }

std::int64_t ScrollCaptureScreenEnvironment::physicalMemory() { return ScrollAccumulator::physicalMemory(); }

std::optional<ScrollCaptureEnvironment::Display> ScrollCaptureScreenEnvironment::display(std::uint32_t displayID) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The ID is derived from the screen's name, as openFrames does for the monitors of
        // source_, so both must report the same name for a display to be found in both places.
        if (ScreenCaptureEngine::displayID(screen->name()) != displayID) continue;
        return Display{screen->geometry(), QRectF(screen->availableGeometry()), screen->devicePixelRatio()};
    }
    return std::nullopt;
}

std::optional<QRectF> ScrollCaptureScreenEnvironment::windowFrame(std::uint32_t windowID) {
    return ScreenCaptureEngine::windowFrame(source_, SystemDisplayLayout::current(), windowID);
}

bool ScrollCaptureScreenEnvironment::screenLocked() { return SessionLockWatcher::isLocked(); }

void ScrollCaptureScreenEnvironment::activateWindow(std::uint32_t windowID) { X11WindowState::activate(windowID); }

// Turns the region's normalized rectangle into monitor pixels, then prefers the target window's
// own pixels to the screen's. An unknown display is the one error returned here; a target window
// that is missing, does not hold the whole region or cannot be kept leads to a screen grab
// instead.
std::expected<std::unique_ptr<ScrollFrameSource>, ScreenCaptureError> ScrollCaptureScreenEnvironment::openFrames(
    const CaptureRegionRecord& region, QSize size, std::optional<std::uint32_t> targetWindow) {
    std::optional<QRect> monitor;
    for (const ScreenSource::Monitor& candidate : source_.monitors()) {
        if (ScreenCaptureEngine::displayID(candidate.name) == region.displayID) monitor = candidate.pixelRect;
    }
    if (!monitor) return std::unexpected(ScreenCaptureError::displayNotFound());
    const QRect pixels = ScrollFrameStream::regionPixelRect(*monitor, region.normalizedRect, size);
    // Inside the target window, its own pixels leave whatever lies over it out, our panel too: the
    // server keeps them for us (Composite) with or without a compositor.
    std::optional<std::pair<std::uint32_t, QRect>> inWindow;
    if (targetWindow) {
        for (const ScreenSource::Window& window : source_.windows()) {
            if (window.windowID == *targetWindow && window.pixelFrame.contains(pixels)) {
                // Moved into the window's own coordinates: with the window at (100, 50), a region
                // at (150, 200) is read from (50, 150).
                inWindow = std::pair(window.windowID, pixels.translated(-window.pixelFrame.topLeft()));
            }
        }
    }
    // The reset also matters to the source built next: without a window ID it reports windows on
    // top and has no window pixels to release at its end.
    if (inWindow && !X11ScreenSource::shared().source().keepWindowPixels(inWindow->first)) inWindow.reset();
    // The grab function holds copies of the rectangles, since it runs after this call has
    // returned, and it takes a new lease for each frame rather than keeping one in between.
    auto frames = std::make_unique<SharedConnectionFrames>(
        [pixels, inWindow]() -> std::optional<QImage> {
            const X11ScreenSource::Lease lease = X11ScreenSource::shared();
            // Never the screen in place of the window: that would bring the panel in.
            if (inWindow) {
                const auto own = lease.source().windowPixels(inWindow->first, false);
                return own ? std::optional(own->copy(inWindow->second)) : std::nullopt;
            }
            return lease.source().grab(pixels, false);
        },
        inWindow ? std::optional(inWindow->first) : std::nullopt);
    return std::unique_ptr<ScrollFrameSource>(std::move(frames));
}

void ScrollCaptureScreenEnvironment::armEscape(std::function<void()> pressed) {
    hotkeys_.armScrollEscape(std::move(pressed));
    escapeArmed_ = true;
}

void ScrollCaptureScreenEnvironment::disarmEscape() {
    hotkeys_.disarmScrollEscape();
    escapeArmed_ = false;
}

void ScrollCaptureScreenEnvironment::watch(Watchers watchers) {
    // Drops the earlier watchers first; a second watch would otherwise add its screen connections
    // to the old ones and report each change twice.
    unwatch();
    watchers_ = std::move(watchers);
    lock_ = std::make_unique<SessionLockWatcher>();
    // The handlers look up watchers_ when a signal comes, so they follow whatever was set last,
    // and a callback left empty is skipped.
    connect(lock_.get(), &SessionLockWatcher::interrupted, this, [this] {
        if (watchers_.interrupted) watchers_.interrupted();
    });
    memory_ = std::make_unique<MemoryPressureWatcher>();
    connect(memory_.get(), &MemoryPressureWatcher::pressure, this, [this] {
        if (watchers_.memoryPressure) watchers_.memoryPressure();
    });
    const auto changed = [this] {
        if (watchers_.displaysChanged) watchers_.displaysChanged();
    };
    // A screen added later gets its own connections before the change is reported, so its geometry
    // and DPI changes are followed too.
    screenConnections_.append(connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changed](QScreen* screen) {
        watchScreen(screen);
        changed();
    }));
    screenConnections_.append(connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed));
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
}

// A single change of a screen can raise several of these signals, so displaysChanged must expect
// to be called more than once for it.
void ScrollCaptureScreenEnvironment::watchScreen(QScreen* screen) {
    const auto changed = [this] {
        if (watchers_.displaysChanged) watchers_.displaysChanged();
    };
    screenConnections_.append(connect(screen, &QScreen::geometryChanged, this, changed));
    screenConnections_.append(connect(screen, &QScreen::physicalDotsPerInchChanged, this, changed));
    screenConnections_.append(connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed));
}

void ScrollCaptureScreenEnvironment::unwatch() {
    // The list is emptied as it is read. Connections of a removed screen are already dead, and
    // disconnecting those does nothing.
    for (const QMetaObject::Connection& connection : std::exchange(screenConnections_, {})) disconnect(connection);
    lock_.reset();
    memory_.reset();
    watchers_ = {};
}

// The window has no parent: the returned handle disposes of it, and the list lets the destructor
// delete it if the handle has not. The model is held by reference in the window's content and must
// outlive it. Actions are added once, so panelActions must be filled before the panel is made.
// Entries of windows already deleted are dropped to keep the list from growing.
std::unique_ptr<ScrollPanelSurface> ScrollCaptureScreenEnvironment::makePanel(
    ScrollPreview& model, std::function<void(ScrollPanelAction)> perform) {
    auto* window = new ScrollPreviewWindow(model, std::move(perform));
    window->addActions(panelActions);
    panels_.removeAll(nullptr);
    panels_.append(window);
    return std::make_unique<PanelHandle>(window);
}

// The order of the buttons carries meaning: Return picks the first, and Escape or closing the box
// picks the last. With three titles, closing gives 2, as does a box that ends without a matching
// button. An empty list gives -1.
int ScrollCaptureScreenEnvironment::choice(const QString& message, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Warning, QString(), message);
    QList<QPushButton*> pressed;
    for (const QString& title : buttons) pressed.append(box.addButton(title, QMessageBox::ActionRole));
    if (!pressed.isEmpty()) {
        box.setDefaultButton(pressed.first());
        box.setEscapeButton(pressed.last());
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    MessageBoxText::fit(box);
    box.show();
    box.raise();
    box.activateWindow();
    // Blocks in a nested event loop, so timers and the watchers' signals still arrive while the
    // question is open.
    box.exec();
    const auto index = pressed.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return index < 0 ? int(buttons.size()) - 1 : int(index);
}
