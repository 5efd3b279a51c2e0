#include "Views/Common/StudioResponsiveButton.h"

StudioResponsiveButton::StudioResponsiveButton(const QString& title, const QString& systemImage, QWidget* parent)
    : StudioBorderedButton(parent), title_(title) {
    setSymbol(systemImage);
    setLabel(title);
    setAccessibleName(title);
}

void StudioResponsiveButton::setCompact(bool compact) {
    if (compact_ == compact) return;
    compact_ = compact;
    setLabel(compact ? QString() : title_);
}
