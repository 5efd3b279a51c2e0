/*
 * Feeds sample kernel texts to the parsers and ready figures to the decision, so the result does
 * not depend on the machine's own load.
 */
#include "Platform/Desktop/MemoryPressureWatcher.h"

#include <gtest/gtest.h>

TEST(MemoryPressureWatcherTest, ReadsTheKernelFiguresAndWarnsOnlyFarBeyondANormalDesktop) {
    const QByteArray calm =
        "some avg10=0.00 avg60=0.12 avg300=0.05 total=123\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=9\n";
    // The two lines differ in avg10, so taking 80.10 from the "some" line would show.
    const QByteArray thrashing =
        "some avg10=80.10 avg60=60.00 avg300=20.00 total=1\nfull avg10=41.50 avg60=30.00 avg300=9 total=2\n";
    // 240000 / 16000000 = 0.015; MemFree would give 0.00625 instead.
    const QByteArray meminfo =
        "MemTotal:       16000000 kB\nMemFree:          100000 kB\nMemAvailable:     240000 kB\n";
    EXPECT_EQ(MemoryPressureWatcher::fullStallPercent(calm), 0.0);
    EXPECT_EQ(MemoryPressureWatcher::fullStallPercent(thrashing), 41.5);
    EXPECT_EQ(MemoryPressureWatcher::fullStallPercent(""), std::nullopt);
    EXPECT_EQ(MemoryPressureWatcher::availableFraction(meminfo), 0.015);
    // A total of zero yields no figure rather than a division by zero.
    EXPECT_EQ(MemoryPressureWatcher::availableFraction("MemTotal: 0 kB\nMemAvailable: 0 kB\n"), std::nullopt);

    // A stall of 40.0 already warns. Available memory counts only without a stall figure, and with
    // neither there is no warning.
    const struct {
        std::optional<double> stall;
        std::optional<double> available;
        bool expected;
    } cases[] = {
        {0.0, 0.01, false},  // the stall figure decides when there is one
        {39.9, std::nullopt, false}, {40.0, std::nullopt, true},          {std::nullopt, 0.5, false},
        {std::nullopt, 0.019, true}, {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemoryPressureWatcher::underPressure(c.stall, c.available), c.expected);
    }
}
