#pragma once

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <optional>

// How far the process's resident memory peaked above where it stood when `work` began. The
// kernel's high-water mark is reset first (clear_refs 5), so earlier tests do not count. None
// where the kernel does not allow the reset, or under Address- or ThreadSanitizer.
inline std::optional<qint64> peakMemoryGrowth(const std::function<void()>& work) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer's shadow memory and quarantine would count as the work's own.
    work();
    return std::nullopt;
#else
    const auto statusKilobytes = [](const char* field) -> qint64 {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        const auto match = QRegularExpression(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)))
                               .match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) return std::nullopt;
    reset.close();
    const qint64 before = statusKilobytes("VmRSS");
    work();
    const qint64 peak = statusKilobytes("VmHWM");
    if (before < 0 || peak < 0) return std::nullopt;
    return (peak - before) * 1024;
#endif
}
