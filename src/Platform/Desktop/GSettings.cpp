/*
 * Runs `gsettings get` for one key and waits for it on the calling thread, up to 500 ms.
 */
#include "Platform/Desktop/GSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace GSettings {

std::optional<QString> read(const QString& schema, const QString& key) {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), schema, key});
    if (!process.waitForFinished(500) || process.exitCode() != 0) return std::nullopt;
    // Inner quotes go as well as the outer ones: ['a', 'b'] comes back as [a, b].
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().remove(u'\'');
}

}  // namespace GSettings
