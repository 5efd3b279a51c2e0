#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <optional>

// Looks at the system's memory once a second and says when it comes under pressure: the kernel's
// pressure stall figure when it has one, else the share of memory still available. The thresholds
// lie far beyond what a working desktop shows: every task stalled on memory for 40 % of the last ten
// seconds, or under 2 % of memory available.
class MemoryPressureWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr double stalledPercent = 40;
    static constexpr double availableShare = 0.02;

    // "full avg10" of /proc/pressure/memory.
    static std::optional<double> fullStallPercent(const QByteArray& pressure);
    // MemAvailable / MemTotal of /proc/meminfo.
    static std::optional<double> availableFraction(const QByteArray& meminfo);
    // The stall figure decides when there is one.
    static bool underPressure(std::optional<double> stall, std::optional<double> available);

    explicit MemoryPressureWatcher(QObject* parent = nullptr);

signals:
    // Once each time the pressure begins.
    void pressure();

private:
    void check();

    QTimer timer_;
    bool under_ = false;
};
