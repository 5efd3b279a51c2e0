/*
 * Checks that each annotation typeface resolves to the expected installed family and weight, and
 * that text measures the same on devices of different resolution. The results depend on the fonts
 * of the machine running the tests.
 */
#include "Engine/Editor/AnnotationFonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

TEST(AnnotationFontsTest, FacesResolveToInstalledStandIns) {
    const std::tuple<AnnotationTypeface, const char*, bool> cases[] = {
        {AnnotationTypeface::pingFangRegular, "Noto Sans CJK SC", false},
        {AnnotationTypeface::pingFangSemibold, "Noto Sans CJK SC", true},
        {AnnotationTypeface::helveticaBold, "Liberation Sans", true},
        {AnnotationTypeface::menloBold, "DejaVu Sans Mono", true},
    };
    for (const auto& [face, family, bold] : cases) {
        // QFontInfo reports the font actually matched, whereas QFont would just repeat the
        // requested family.
        const QFontInfo info(AnnotationFonts::font(face, 20, AnnotationFonts::measuringDevice()));
        EXPECT_EQ(info.family(), QString::fromLatin1(family)) << family;
        EXPECT_EQ(info.weight() > QFont::Normal, bold) << family;
    }
}

TEST(AnnotationFontsTest, PixelSizeHoldsOnEveryDevice) {
    // A fractional pixel size gives the same advance whatever the device's resolution.
    QImage highDpi(4, 4, QImage::Format_ARGB32_Premultiplied);
    highDpi.setDotsPerMeterX(5906);  // 150 dpi
    highDpi.setDotsPerMeterY(5906);
    const QString sample = QStringLiteral("Korvane 标注 123");
    const auto width = [&](const QPaintDevice& device) {
        return QFontMetricsF(AnnotationFonts::font(AnnotationTypeface::pingFangRegular, 23.5, device), &device)
            .horizontalAdvance(sample);
    };
    EXPECT_NEAR(width(highDpi), width(AnnotationFonts::measuringDevice()), 0.05);
    // A floor of 141 for the 14 characters, so that two equally collapsed widths cannot pass the
    // comparison above.
    EXPECT_GT(width(AnnotationFonts::measuringDevice()), 23.5 * 6);
}
