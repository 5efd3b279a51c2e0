/*
 * Once a second a timer runs check(), which reads two kernel text files, parses a figure from each
 * and lets underPressure() judge them. The parsing and judging functions are static and take plain
 * values, so they work without a timer or /proc. The only state is under_, the last verdict.
 */
#include "Platform/Desktop/MemoryPressureWatcher.h"

#include <QFile>

namespace {

QByteArray readProcFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number after `key` on the line that starts with `line`.
std::optional<double> field(const QByteArray& text, const QByteArray& line, const QByteArray& key) {
    // A word that has the key but no number is passed over: with an empty key, "MemTotal: 16000000
    // kB" first tries "MemTotal:", fails, and returns 16000000.
    for (const QByteArray& row : text.split('\n')) {
        if (!row.startsWith(line)) continue;
        for (const QByteArray& word : row.simplified().split(' ')) {
            if (!word.startsWith(key)) continue;
            bool ok = false;
            const double value = word.mid(key.size()).toDouble(&ok);
            if (ok) return value;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> MemoryPressureWatcher::fullStallPercent(const QByteArray& pressure) {
    return field(pressure, "full ", "avg10=");
}

std::optional<double> MemoryPressureWatcher::availableFraction(const QByteArray& meminfo) {
    const auto total = field(meminfo, "MemTotal:", "");
    const auto available = field(meminfo, "MemAvailable:", "");
    if (!total || !available || *total <= 0) return std::nullopt;
    return *available / *total;
}

bool MemoryPressureWatcher::underPressure(std::optional<double> stall, std::optional<double> available) {
    if (stall) return *stall >= stalledPercent;
    return available && *available < availableShare;
}

MemoryPressureWatcher::MemoryPressureWatcher(QObject* parent) : QObject(parent) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &MemoryPressureWatcher::check);
    timer_.start();
}

void MemoryPressureWatcher::check() {
    const bool under = underPressure(fullStallPercent(readProcFile("/proc/pressure/memory")),
                                     availableFraction(readProcFile("/proc/meminfo")));
    // Only the step from calm to pressure emits. An unreadable pair of files counts as calm, so it
    // also re-arms the signal.
    if (under && !under_) emit pressure();
    under_ = under;
}
