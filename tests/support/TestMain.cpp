#include <QApplication>
#include <QImageReader>
#include <gtest/gtest.h>

// Unit tests run on the offscreen platform; a QApplication exists so widget code can be tested.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QImageReader::setAllocationLimit(0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
