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

// Unit tests run on the offscreen platform; the view and app tests get a QApplication for their
// widgets, the layers below only what they link.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The same fence as the program.
    QImageReader::setAllocationLimit(DecoderBudget::qtAllocationLimitMegabytes);
    ParallelLoops::configure();
    TestApplication app(argc, argv);
    TextBlendTable::make();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
