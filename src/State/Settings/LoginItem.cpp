/*
 * Puts the login-start choice through the platform's autostart store, treating a missing store
 * like an unavailable one: it reads as off and changes are ignored.
 */
#include "State/Settings/LoginItem.h"

#include "Platform/Desktop/AutostartStore.h"

#include <QtGlobal>

bool LoginItem::isAvailable() const { return autostart_ && autostart_->isAvailable(); }

bool LoginItem::isEnabled() const { return isAvailable() && autostart_->isEnabled(); }

void LoginItem::apply(bool on) {
    if (!isAvailable()) return;
    const auto result = on ? autostart_->enable() : autostart_->disable();
    if (!result) qWarning("%s", qUtf8Printable(result.error().localizedDescription()));
}
