#include "support/XvfbSession.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/ParallelLoops.h"
#include "Platform/Images/TextBlendTable.h"

#include "support/InterfaceStallWatch.h"

#ifdef KORVANE_TEST_WIDGETS
#include <QApplication>
using TestApplication = StallTimedApplication<QApplication>;
#else
#include <QGuiApplication>
using TestApplication = StallTimedApplication<QGuiApplication>;
#endif
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdio>

// Tests that need a real X server: start Xvfb and openbox before Qt connects to the display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XvfbSession xserver(XvfbSession::Options{.withWindowManager = true});
    if (!xserver.isRunning()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The same fence as the program.
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    ParallelLoops::configure();
    TestApplication app(argc, argv);
    TextBlendTable::make();
    return RUN_ALL_TESTS();
}
