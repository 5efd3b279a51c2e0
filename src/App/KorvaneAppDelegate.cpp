/*
 * Takes a launch from start to running: the coordinator starts, the window comes forward unless
 * hidden, files named in the arguments open, and then later launches are listened for. Both
 * sources of URLs show the main window before handing them to the application state.
 */
#include "App/KorvaneAppDelegate.h"

#include "App/KorvaneLauncher.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/MainWindowPresenter.h"

#include <QDir>

KorvaneAppDelegate::KorvaneAppDelegate(KorvaneAppState& state, QStringList arguments, QObject* parent)
    : QObject(parent), state_(state), arguments_(std::move(arguments)) {}

bool KorvaneAppDelegate::applicationDidFinishLaunching() {
    CaptureCoordinator& coordinator = state_.captureCoordinator();
    coordinator.start();

    if (!startsHidden()) {
        if (MainWindowPresenter* window = coordinator.windows().mainWindow()) window->activate();
    }

    const QList<QUrl> urls = KorvaneLauncher::argumentURLs(arguments_, QDir::currentPath());
    if (!urls.isEmpty()) openURLs(urls);

    // The callback holds this, so the delegate must outlive the listening. A false result makes
    // the caller exit with status 1.
    return KorvaneLauncher::listen([this](const QList<QUrl>& forwarded) {
        state_.captureCoordinator().windows().showMainWindow();
        if (!forwarded.isEmpty()) state_.handleIncomingURLs(forwarded);
    });
}

void KorvaneAppDelegate::openURLs(const QList<QUrl>& urls) {
    state_.captureCoordinator().windows().showMainWindow();
    state_.handleIncomingURLs(urls);
}

// A login launch still shows its window when the application is not kept running without one.
bool KorvaneAppDelegate::startsHidden() const {
    return KorvaneLauncher::isLoginLaunch(arguments_) && !shouldTerminateAfterLastWindowClosed();
}

bool KorvaneAppDelegate::shouldTerminateAfterLastWindowClosed() const {
    return !state_.settings().keepRunningInMenuBar();
}
