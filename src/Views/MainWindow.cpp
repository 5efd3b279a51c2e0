#include "Views/MainWindow.h"

#include "State/KorvaneAppState.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

MainWindow::MainWindow(KorvaneAppState& state, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_modeLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Korvane"));
    setMinimumSize(minimumContentSize);
    resize(defaultContentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), defaultContentSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_modeLabel->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_modeLabel);
    connect(&m_state, &KorvaneAppState::modeChanged, this, &MainWindow::refreshMode);
    refreshMode();
}

void MainWindow::refreshMode() {
    m_modeLabel->setText(AppModes::displayName(m_state.mode()));
}
