#include "App/KorvaneApp.h"

#include "App/KorvaneAppDelegate.h"
#include "App/KorvaneLauncher.h"
#include "Models/AppIdentity.h"
#include "Models/Settings/InterfaceLanguages.h"
#include "Models/L10n.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/ParallelLoops.h"
#include "Platform/Images/TextBlendTable.h"
#include "Platform/Settings/TypedSettings.h"
#include "Engine/Capture/ScreenCaptureEngine.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/KorvaneAppState.h"
#include "State/QuitProtocol.h"
#include "Views/Capture/CaptureScreenDesktop.h"
#include "Views/Common/AppAppearanceApplier.h"
#include "Views/Common/FileDialogFolderChooser.h"
#include "Views/Common/QtDialogTranslations.h"
#include "Views/Common/ScreenPlacement.h"
#include "Views/MainMenuBar.h"
#include "Views/MainWindow.h"
#include "Views/Settings/CaptureSettingsView.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPointer>
#include <QScopeGuard>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>

#include <memory>

namespace KorvaneApp {

void chooseInterfaceLanguage() {
    const auto settings = TypedSettings::openUserSettings();
    const InterfaceLanguage choice = CaptureSettingsStore::storedInterfaceLanguage(*settings);
    L10n::setLanguage(InterfaceLanguages::resolved(choice, InterfaceLanguages::systemLanguages()));
}

int main(int argc, char** argv) {
    // Qt's reader limit is the second fence behind the decode budget (Qt's default of 256 MB would
    // refuse a long scrolling capture).
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    ParallelLoops::configure();
    QApplication app(argc, argv);
    TextBlendTable::make();
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setOrganizationDomain(QStringLiteral("korvane.org"));
    QApplication::setDesktopFileName(QString::fromLatin1(AppIdentity::bundleIdentifier));
    // The installed theme icon when there is one, else the same drawing built in.
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(AppIdentity::bundleIdentifier),
                                                 QIcon(QStringLiteral(":/korvane/assets/org.korvane.Korvane.svg"))));
    QApplication::setQuitOnLastWindowClosed(false);
    QtDialogTranslations::install(L10n::language());

    KorvaneAppState& state = KorvaneAppState::shared();
    state.settings().attachViews(AppAppearanceApplier::apply, std::make_shared<FileDialogFolderChooser>());
    KorvaneAppDelegate delegate(state, QApplication::arguments());

    MainWindow mainWindow(state);
    // Made on demand and gone when closed, so a window opened again starts afresh.
    QPointer<CaptureSettingsView> settingsWindow;
    const auto dropSettingsWindow = qScopeGuard([&settingsWindow] { delete settingsWindow.data(); });
    CaptureCoordinator& coordinator = state.captureCoordinator();
    CaptureScreenDesktop captureDesktop(state.clipboard());
    coordinator.attachDesktop(captureDesktop);
    // A settings file that cannot be written is said once, not only logged.
    QObject::connect(&state.settings(), &CaptureSettingsStore::writeProblemChanged, &delegate,
                     [&captureDesktop](const QString& problem) {
        if (!problem.isEmpty())
            captureDesktop.overlayHost().showToast(problem, QStringLiteral("exclamationmark.triangle.fill"));
    });
    // Ctrl+Alt+Q also from a paused scrolling capture's panel, the main window hidden or not.
    captureDesktop.scrollCapture().panelActions.append(mainWindow.mainMenuBar()->quitAction());
    coordinator.windows().openMainWindowHook = [&mainWindow] {
        mainWindow.show();
        mainWindow.raise();
        mainWindow.activateWindow();
    };
    coordinator.windows().openSettingsWindowHook =
        [&settingsWindow, &coordinator, &mainWindow, &captureDesktop, &state] {
        if (!settingsWindow) {
            settingsWindow = new CaptureSettingsView({.settings = state.settings(),
                                                      .hotkeys = captureDesktop.hotkeys(),
                                                      .clipboard = state.clipboard(),
                                                      .screenReadable = [&captureDesktop] {
                                                          return ScreenCaptureEngine::hasScreenCapturePermission(
                                                              captureDesktop.screenSource());
                                                      }});
            CaptureSettingsView* window = settingsWindow;
            window->setAttribute(Qt::WA_DeleteOnClose);
            // Ctrl+Alt+Q quits from here too, also while the main window is hidden in the tray.
            window->addAction(mainWindow.mainMenuBar()->quitAction());
            new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window, window, [&coordinator, window] {
                coordinator.windows().closeActiveWindowFromMenu(KeyWindowKind::settings, [window] { window->close(); });
            });
            ScreenPlacement::centreOver(*window, mainWindow);
        }
        settingsWindow->show();
        settingsWindow->raise();
        settingsWindow->activateWindow();
    };
#ifndef QT_NO_SESSIONMANAGER
    // Logging out waits for a save under way and lets an unfinished scrolling capture refuse.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &coordinator, [&coordinator](QSessionManager& manager) {
        const bool mayRefuse = manager.allowsInteraction();
        if (!coordinator.quitProtocol().answerSessionEnd() && mayRefuse) manager.cancel();
    });
#endif
    // A quitting instance takes no launch requests: their writers wait for it to end and then start
    // Korvane themselves, instead of handing them to a process about to go.
    QObject::connect(&coordinator.quitProtocol(), &QuitProtocol::quittingChanged, &delegate,
                     [](bool quitting) { KorvaneLauncher::setAcceptingRequests(!quitting); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [] { KorvaneLauncher::setAcceptingRequests(false); });
    // Ctrl+W and Ctrl+Alt+Q are menu items; plain Ctrl+Q has none and closes or hides the window.
    const QShortcut closeOrQuitShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &mainWindow, &mainWindow, [&coordinator] {
        coordinator.windows().handleMainWindowCloseOrQuitShortcut(true);
    });
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &delegate, [&delegate, &coordinator] {
        if (delegate.shouldTerminateAfterLastWindowClosed()) coordinator.quitProtocol().terminate();
    });
    if (!delegate.startsHidden()) mainWindow.show();

    int status = 0;
    QTimer::singleShot(0, &delegate, [&delegate, &status] {
        if (!delegate.applicationDidFinishLaunching()) {
            status = 1;
            QApplication::exit(1);
        }
    });
    const int result = app.exec();
    return status != 0 ? status : result;
}

}  // namespace KorvaneApp
