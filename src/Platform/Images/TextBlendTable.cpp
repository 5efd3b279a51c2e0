#include "Platform/Images/TextBlendTable.h"

#include <QImage>
#include <QPainter>

namespace TextBlendTable {

void make() {
    // Drawn as the readers draw their glyphs: grey picture, anti-aliased text.
    QImage image(16, 16, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("x"));
}

}  // namespace TextBlendTable
