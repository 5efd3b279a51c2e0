/*
 * Turns a typeface and a pixel size into a QFont whose point size depends on the resolution of the
 * target device, and supplies a 72 dpi device for measuring.
 */
#include "Engine/Editor/AnnotationFonts.h"

#include <QImage>

namespace AnnotationFonts {

QFont font(AnnotationTypeface face, double pixelSize, const QPaintDevice& device) {
    struct StandIn {
        const char* family;
        QFont::Weight weight;
    };
    // In the order of AnnotationTypeface.
    static constexpr StandIn standIns[] = {
        {"Noto Sans CJK SC", QFont::Normal},
        {"Noto Sans CJK SC", QFont::DemiBold},
        {"Liberation Sans", QFont::Bold},
        {"DejaVu Sans Mono", QFont::Bold},
    };
    // A new enumerator needs its own row, or this index runs past the table.
    const StandIn& standIn = standIns[static_cast<std::size_t>(face)];
    QFont result(QString::fromLatin1(standIn.family));
    result.setWeight(standIn.weight);
    // At 96 dpi, 24 pixels become 24 * 72 / 96 = 18 points; at 72 dpi the number stays 24.
    result.setPointSizeF(pixelSize * 72.0 / device.logicalDpiY());
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

const QPaintDevice& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        constexpr int dotsPerMeterAt72Dpi = 2835;  // 72 / 0.0254, rounded
        image.setDotsPerMeterX(dotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(dotsPerMeterAt72Dpi);
        return image;
    }();
    return device;
}

}  // namespace AnnotationFonts
