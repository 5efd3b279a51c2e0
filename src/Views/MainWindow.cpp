#include "Views/MainWindow.h"

#include "State/KorvaneAppState.h"
#include "Views/MainWindowLifecycleBridge.h"
#include "Views/MainWindowView.h"
#include "Views/TitlebarDoubleClickMonitor.h"

#include <QGuiApplication>
#include <QScreen>

MainWindow::MainWindow(KorvaneAppState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_view(new MainWindowView(state, this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Korvane"));
    setMinimumSize(minimumContentSize);
    resize(defaultContentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), defaultContentSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setCentralWidget(m_view);
    new MainWindowLifecycleBridge(m_state, this);
    new TitlebarDoubleClickMonitor(m_view->toolbar(), this);
}
