#include "Views/MainWindow.h"

#include "Models/AppIdentity.h"
#include "State/KorvaneAppState.h"
#include "Views/MainWindowLifecycleBridge.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarDoubleClickMonitor.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(KorvaneAppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), view_(new MainWindowView(state, this)) {
    setObjectName(QString::fromLatin1(AppIdentity::mainWindowID));
    setWindowTitle(QStringLiteral("Korvane"));
    setMinimumSize(minimumContentSize);
    resize(defaultContentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), defaultContentSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setCentralWidget(view_);
    new MainWindowLifecycleBridge(state_, this);
    new TitlebarDoubleClickMonitor(view_->toolbar(), this);

    // Ctrl+1 … Ctrl+4 switch to the modes in tab order.
    int digit = 1;
    for (const AppMode mode : allCases<AppMode>()) {
        auto* action = new QAction(AppModes::displayName(mode), this);
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit++)));
        connect(action, &QAction::triggered, this, [this, mode] { state_.setMode(mode); });
        addAction(action);
    }
}
