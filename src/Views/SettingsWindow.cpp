#include "Views/SettingsWindow.h"

#include "Models/AppIdentity.h"
#include "Models/L10n.h"

SettingsWindow::SettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(AppIdentity::settingsWindowID));
    setWindowTitle(L10n::text(QStringLiteral("设置")));
    setFixedSize(contentSize);
}
