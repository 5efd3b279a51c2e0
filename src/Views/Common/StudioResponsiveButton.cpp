/*
 * Keeps the full title in title_ at either density, so compact mode can blank the label and later
 * bring back the latest title, even one set while compact.
 */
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

void StudioResponsiveButton::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    setAccessibleName(title);
    if (!compact_) setLabel(title);
}
