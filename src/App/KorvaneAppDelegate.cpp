#include "App/KorvaneAppDelegate.h"

#include "App/KorvaneLauncher.h"
#include "State/CaptureCoordinator.h"
#include "State/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/MainWindowPresenter.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

KorvaneAppDelegate::KorvaneAppDelegate(KorvaneAppState& state, QStringList arguments, QObject* parent)
    : QObject(parent), m_state(state), m_arguments(std::move(arguments)) {}

bool KorvaneAppDelegate::applicationDidFinishLaunching() {
    CaptureCoordinator& coordinator = m_state.captureCoordinator();
    coordinator.start();

    if (KorvaneLauncher::isLoginLaunch(m_arguments) && !shouldTerminateAfterLastWindowClosed()) {
        // On a later turn, so windows shown while launching are hidden too.
        QTimer::singleShot(0, this, [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMainWindow*>(window) && window->isVisible()) window->hide();
            }
        });
    } else if (MainWindowPresenter* window = coordinator.mainWindow()) {
        window->activate();
    }

    const QList<QUrl> urls = KorvaneLauncher::argumentURLs(m_arguments, QDir::currentPath());
    if (!urls.isEmpty()) openURLs(urls);

    return KorvaneLauncher::listen([this](const QList<QUrl>& forwarded) {
        m_state.captureCoordinator().showMainWindow();
        if (!forwarded.isEmpty()) m_state.handleIncomingURLs(forwarded);
    });
}

void KorvaneAppDelegate::openURLs(const QList<QUrl>& urls) {
    m_state.captureCoordinator().showMainWindow();
    m_state.handleIncomingURLs(urls);
}

bool KorvaneAppDelegate::shouldTerminateAfterLastWindowClosed() const {
    return !m_state.settings().keepRunningInMenuBar();
}
