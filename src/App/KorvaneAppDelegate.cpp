#include "App/KorvaneAppDelegate.h"

#include "App/KorvaneLauncher.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/MainWindowPresenter.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

KorvaneAppDelegate::KorvaneAppDelegate(KorvaneAppState& state, QStringList arguments, QObject* parent)
    : QObject(parent), state_(state), arguments_(std::move(arguments)) {}

bool KorvaneAppDelegate::applicationDidFinishLaunching() {
    CaptureCoordinator& coordinator = state_.captureCoordinator();
    coordinator.start();

    if (KorvaneLauncher::isLoginLaunch(arguments_) && !shouldTerminateAfterLastWindowClosed()) {
        // On a later turn, so windows shown while launching are hidden too.
        QTimer::singleShot(0, this, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMainWindow*>(window) && window->isVisible()) window->hide();
            }
        });
    } else if (MainWindowPresenter* window = coordinator.windows().mainWindow()) {
        window->activate();
    }

    const QList<QUrl> urls = KorvaneLauncher::argumentURLs(arguments_, QDir::currentPath());
    if (!urls.isEmpty()) openURLs(urls);

    return KorvaneLauncher::listen([this](const QList<QUrl>& forwarded) {
        state_.captureCoordinator().windows().showMainWindow();
        if (!forwarded.isEmpty()) state_.handleIncomingURLs(forwarded);
    });
}

void KorvaneAppDelegate::openURLs(const QList<QUrl>& urls) {
    state_.captureCoordinator().windows().showMainWindow();
    state_.handleIncomingURLs(urls);
}

bool KorvaneAppDelegate::shouldTerminateAfterLastWindowClosed() const {
    return !state_.settings().keepRunningInMenuBar();
}
