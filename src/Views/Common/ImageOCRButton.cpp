/*
 * Look, enabled state, accessible name and tooltip are all derived from three flags in setState(),
 * which the constructor also calls, so a new button starts out consistent.
 */
#include "Views/Common/ImageOCRButton.h"

#include "Models/L10n.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioTheme.h"

ImageOCRButton::ImageOCRButton(QWidget* parent) : StudioBorderedButton(parent) {
    setSymbol(QStringLiteral("text.viewfinder"));
    setState(false, false, true);
}

QString ImageOCRButton::tooltipText() const {
    if (busy_) return L10n::text(QStringLiteral("正在识别文字"));
    return L10n::text(hasSelection_ ? QStringLiteral("识别选区文字 (离线 OCR)")
                                    : QStringLiteral("识别图片文字 (离线 OCR)"));
}

void ImageOCRButton::setState(bool hasSelection, bool busy, bool available) {
    hasSelection_ = hasSelection;
    busy_ = busy;
    available_ = available;
    setEnabled(available && !busy);
    setTint(busy ? StudioTheme::accent(this) : QColor());
    setAccessibleName(L10n::text(hasSelection ? QStringLiteral("识别选区文字") : QStringLiteral("识别图片文字")));
    // tooltipText() reads the flags stored above, so they have to be set first. attach() reuses
    // the tooltip of an earlier call, so repeated state changes do not pile up tooltips.
    InstantTooltip::attach(this, tooltipText(), QStringLiteral("⌘T"), StudioTooltipEdge::top);
}
