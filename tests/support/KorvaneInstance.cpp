/*
 * Prepares a private home folder with a settings file, runs the KORVANE_BINARY program against it
 * and asks xdotool which windows that process shows. The constructor writes the file before
 * start() passes the same folder on through the XDG variables, so the settings are in place when
 * the process first reads them. Window queries take a new snapshot at each call, so a caller
 * waiting for a window has to ask again.
 */
#include "support/KorvaneInstance.h"

#include "State/Settings/HotkeySettings.h"
#include "support/XTools.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// A stored value carries its type beside it: boolean(true) gives {"type": "bool", "value": true}.
QJsonObject tagged(const char* type, const QJsonValue& value) {
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("value"), value}};
}

}  // namespace

QJsonValue KorvaneInstance::boolean(bool value) { return tagged("bool", value); }

QJsonValue KorvaneInstance::text(const QString& value) { return tagged("string", value); }

KorvaneInstance::KorvaneInstance(const Hotkeys& hotkeys, const QJsonObject& settings) {
    HotkeyMap map = HotkeySettings::defaults();
    for (const auto& [action, combo] : hotkeys) map.insert(action, combo);
    QJsonObject stored = settings;
    // Inserted last, so it replaces an entry of the same key in `settings`. The bytes go in as
    // Base64 because JSON has no binary type.
    stored.insert(QStringLiteral("korvane.settings.hotkeys"),
                  tagged("bytes", QString::fromLatin1(HotkeySettings::encode(map).toBase64())));
    QDir(home_.path()).mkpath(QStringLiteral("org.korvane.Korvane"));
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly)) file.write(QJsonDocument(stored).toJson());
}

KorvaneInstance::~KorvaneInstance() {
    if (process_.state() == QProcess::NotRunning) return;
    // Ended before the members go: process_ is destroyed first, then home_, which removes the
    // folder the process was using.
    process_.kill();
    process_.waitForFinished(5000);
}

bool KorvaneInstance::start(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    // Forces X11 even in a Wayland session, since xdotool finds X windows only.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(KORVANE_BINARY), arguments);
    return process_.waitForStarted();
}

bool KorvaneInstance::waitForExit(int timeoutMs) {
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}

QString KorvaneInstance::settingsPath() const {
    return home_.filePath(QStringLiteral("org.korvane.Korvane/Korvane.json"));
}

QList<KorvaneInstance::Window> KorvaneInstance::windows() const {
    using XTools::xdotool;
    QList<Window> result;
    // One id a line; skipping empty parts makes no output an empty list, not one window without an
    // id.
    const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                     QString::number(process_.processId())})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        result.append({id, XTools::clientArea(id), xdotool({QStringLiteral("getwindowname"), id})});
    }
    return result;
}

std::optional<KorvaneInstance::Window> KorvaneInstance::windowNamed(const QString& name) const {
    for (const Window& window : windows()) {
        if (window.name == name) return window;
    }
    return std::nullopt;
}

bool KorvaneInstance::overlayShown() const {
    for (const Window& window : windows()) {
        // Exact equality: a window of 1600×960 at (0, 40) does not count.
        if (window.geometry == QRect(0, 0, 1600, 1000)) return true;
    }
    return false;
}
