#include "Models/Editor/StraightenOverlayGeometry.h"

#include "Models/DecimalText.h"
#include "Models/L10n.h"

#include <algorithm>

namespace StraightenOverlayGeometry {

QPointF labelCenter(QPointF start, QPointF end) {
    const QPointF mid = (start + end) / 2;
    return {mid.x(), std::max(mid.y() - 22, 18.0)};
}

QString labelText(double correction) {
    const QString digits = DecimalText::fixed(correction, 1);
    const QString signedDigits = digits.startsWith(u'-') ? digits : QStringLiteral("+") + digits;
    // Only this one placeholder is filled: the translated text is never used as a printf format.
    return L10n::text(QStringLiteral("校直 %+.1f°")).replace(QStringLiteral("%+.1f"), signedDigits);
}

}  // namespace StraightenOverlayGeometry
