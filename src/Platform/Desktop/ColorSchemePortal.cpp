/*
 * Reads the preference with a blocking session-bus call and listens for the portal's change
 * signal. The value in the signal is ignored: preferenceChanged() carries none, so a receiver
 * calls readPrefersDark() to learn the new state. Without a session bus nothing is connected and
 * reads give none.
 */
#include "Platform/Desktop/ColorSchemePortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Read() wraps the value in one more variant than ReadOne(); unwrap whatever is there.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

ColorSchemePortal::ColorSchemePortal(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The slot is named as a string, so its parameter types must stay in step with the signal's
    // arguments: two strings and a variant. A mismatch shows only at run time.
    bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> ColorSchemePortal::prefersDarkFromValue(uint colorScheme) {
    if (colorScheme == 1) return true;
    if (colorScheme == 2) return false;
    // 0 and numbers other than 1 and 2 alike count as no preference.
    return std::nullopt;
}

std::optional<bool> ColorSchemePortal::readPrefersDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << appearanceNamespace << colorSchemeKey;
    // Holds the calling thread for at most 400 ms; a timeout arrives as an error message, which
    // the type check below turns into none.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 400);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    bool ok = false;
    const uint value = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    return ok ? prefersDarkFromValue(value) : std::nullopt;
}

void ColorSchemePortal::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant&) {
    // The portal sends this signal for other settings too, so they are filtered out here.
    if (nameSpace == appearanceNamespace && key == colorSchemeKey) emit preferenceChanged();
}
