#include "Views/ActiveWindowKind.h"

#include "Models/AppIdentity.h"

#include <QApplication>
#include <QWidget>

namespace ActiveWindowKind {

KeyWindowKind of(const QWidget* window) {
    if (!window) return KeyWindowKind::none;
    const QString name = window->objectName();
    if (name == QLatin1String(AppIdentity::mainWindowID)) return KeyWindowKind::main;
    if (name == QLatin1String(AppIdentity::settingsWindowID)) return KeyWindowKind::settings;
    // Pins, the scroll preview, dialogs and every other window of ours close themselves.
    return KeyWindowKind::panel;
}

KeyWindowKind current() { return of(QApplication::activeWindow()); }

}  // namespace ActiveWindowKind
