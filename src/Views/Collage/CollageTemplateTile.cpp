/*
 * Draws one template tile: a rounded plate with the schematic picture centred on it and the
 * template's name below. Painting asks shownPicture() for the image, which is made on first need
 * and cached until the selection changes. One name measurement, nameNeededFor(), serves the height
 * calculation, the whole-name check and the painting, so the three agree on wrapping.
 */
#include "Views/Collage/CollageTemplateTile.h"

#include "Engine/Collage/CollageTemplateThumbnails.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

CollageTemplateTile::CollageTemplateTile(const CollageTemplate& shown, bool selected, QWidget* parent)
    : SelectableTile(parent), shown_(shown) {
    setSelected(selected);
    setToolTip(shown_.name);
    setAccessibleName(shown_.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

// The drawing differs by selection: drawn again when next shown.
void CollageTemplateTile::selectionChanged() {
    picture_ = QImage();
    lightPicture_ = QImage();
}

namespace {

QFont nameFont() { return StudioFonts::system(10); }
constexpr int nameFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The rectangle is 1000 high so that only the width limits the wrapping. A single word wider than
// the tile can still give a result wider than `width`, which is why showsWholeName() checks both
// dimensions.
QRect nameNeededFor(const QString& name, int width) {
    return QFontMetrics(nameFont()).boundingRect(QRect(0, 0, width, 1000), nameFlags, name);
}

}  // namespace

QRect CollageTemplateTile::nameNeeded(int width) const { return nameNeededFor(shown_.name, width); }

int CollageTemplateTile::heightForWidth(int width) const { return heightFor(shown_.name, width); }

int CollageTemplateTile::heightFor(const QString& name, int width) {
    // The name gets at least 16 below the 56 of the picture: a text 13 high gives 72, one 30 high
    // gives 86.
    return pictureHeight + std::max(16, nameNeededFor(name, width).height());
}

bool CollageTemplateTile::showsWholeName() const {
    const QRect needed = nameNeeded(width());
    return needed.width() <= width() && pictureHeight + needed.height() <= height();
}

// The drawing's white strokes vanish on the light card: there the same alphas are shown in black.
const QImage& CollageTemplateTile::shownPicture() {
    if (picture_.isNull()) picture_ = CollageTemplateThumbnails::image(shown_, isSelected());
    if (isSelected() || StudioTheme::isDark(this)) return picture_;
    if (lightPicture_.isNull()) {
        lightPicture_ = picture_;
        QPainter tint(&lightPicture_);
        // SourceIn keeps the alpha already in the image and takes only the colour from the fill,
        // so a half-transparent white stroke becomes a half-transparent black one.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(lightPicture_.rect(), Qt::black);
    }
    return lightPicture_;
}

void CollageTemplateTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The half-pixel inset centres the 1-wide border on whole pixels, which keeps it sharp.
    const QRectF plate(0.5, 0.5, width() - 1, 52);
    QPainterPath shape;
    shape.addRoundedRect(plate, 7, 7);
    painter.fillPath(shape, isSelected() ? StudioTheme::withOpacity(StudioTheme::accent(this), 0.15)
                                         : StudioTheme::cardBackground(this));
    painter.strokePath(
        shape, QPen(isSelected() ? StudioTheme::accent(this) : StudioTheme::border(this), isSelected() ? 1.6 : 1));
    // 136 × 104 pixels shown at 68 × 52 points, centred.
    const QRectF picture((width() - 68) / 2.0, 0, 68, 52);
    painter.drawImage(picture, shownPicture());
    painter.setFont(nameFont());
    painter.setPen(isSelected() ? StudioTheme::primaryText(this) : StudioTheme::subtleText(this));
    // One line centred in the usual 16 points; a longer name wraps below (the grid gives it the room).
    const QRect nameRect(0, pictureHeight, width(), height() - pictureHeight);
    // The 16 here must match the minimum in heightFor(), or a one-line name would no longer be
    // centred in the room reserved for it.
    const bool oneLine = nameNeeded(width()).height() <= 16;
    painter.drawText(oneLine ? QRect(0, pictureHeight, width(), 16) : nameRect,
                     oneLine ? int(Qt::AlignHCenter | Qt::AlignVCenter) : nameFlags, shown_.name);
}
