#include "Views/SettingsWindow.h"

#include "App/KorvaneLauncher.h"
#include "Models/L10n.h"

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(KorvaneLauncher::bundleIdentifier) + QStringLiteral(".settingsWindow"));
    setWindowTitle(L10n::text(QStringLiteral("设置")));
    setFixedSize(contentSize);
}
