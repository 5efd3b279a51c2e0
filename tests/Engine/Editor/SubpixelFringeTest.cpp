#include "Engine/Editor/SubpixelFringe.h"

#include <gtest/gtest.h>

// Pixels of one row, as Xft's sub-pixel smoothing leaves them around a stroke one pixel wide, and as
// greyscale smoothing leaves a coloured stroke: the fringe of grey text is no colour, a coloured
// stroke is, however thin.
TEST(SubpixelFringeTest, TellsFringesFromColouredInk) {
    struct Case {
        const char* what;
        std::vector<QRgb> row;
        QRgb ground;
        int x;
        bool fringe;
    };
    const QRgb white = qRgb(255, 255, 255);
    const QRgb dark = qRgb(44, 44, 44);
    const Case cases[] = {
        {"reddish left fringe of black on white",
         {white, qRgb(251, 208, 127), qRgb(46, 4, 0), qRgb(8, 84, 170), white},
         white,
         1,
         true},
        {"bluish right fringe of black on white",
         {white, qRgb(248, 179, 95), qRgb(17, 1, 4), qRgb(43, 124, 206), white},
         white,
         3,
         true},
        {"fringes of light text on a dark bubble",
         {dark, qRgb(60, 110, 190), qRgb(230, 226, 200), qRgb(200, 150, 70), dark},
         dark,
         1,
         true},
        {"an orange stroke one pixel wide", {white, white, qRgb(208, 84, 47), white, white}, white, 2, false},
        {"the core of a thick blue stroke",
         {white, qRgb(47, 123, 208), qRgb(47, 123, 208), qRgb(47, 123, 208), white},
         white,
         2,
         false},
        {"a thin pale blue stroke on a dark page", {dark, dark, qRgb(111, 168, 220), dark, dark}, dark, 2, false},
        {"at the picture's edge", {qRgb(208, 84, 47), qRgb(208, 84, 47), white}, white, 0, false},
    };
    for (const Case& c : cases) {
        QImage image(int(c.row.size()), 1, QImage::Format_RGBA8888_Premultiplied);
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, 0, c.row[std::size_t(x)]);
        EXPECT_EQ(SubpixelFringe::isFringe(image, c.x, 0, c.ground), c.fringe) << c.what;
    }
}
