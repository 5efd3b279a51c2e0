/*
 * Switches starting at login through the autostart store; without an available store it reads as
 * off and ignores changes, and a failed change is only logged.
 */
#include "State/LoginItem.h"

#include "Platform/AutostartStore.h"

#include <QtGlobal>

bool LoginItem::isAvailable() const {
    return m_autostart && m_autostart->isAvailable();
}

bool LoginItem::isEnabled() const {
    return isAvailable() && m_autostart->isEnabled();
}

void LoginItem::apply(bool on) {
    if (!isAvailable()) return;
    const auto result = on ? m_autostart->enable() : m_autostart->disable();
    if (!result) qWarning("%s", qUtf8Printable(result.error().localizedDescription()));
}
