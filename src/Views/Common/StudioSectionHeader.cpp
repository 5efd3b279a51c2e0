/*
 * Lays out a title at the left and a value at the right, with a stretch between them. Both labels
 * are children of the header, which keeps pointers to change their text later.
 */
#include "Views/Common/StudioSectionHeader.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"

#include <QHBoxLayout>

StudioSectionHeader::StudioSectionHeader(const QString& title, const std::optional<QString>& trailingText,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    title_ = new StudioLabel(title, StudioTheme::Role::primaryText, StudioFonts::system(12, QFont::DemiBold), this);
    row->addWidget(title_);
    row->addStretch();
    trailing_ = new StudioLabel(QString(), StudioTheme::Role::subtleText, StudioFonts::monospaced(11), this);
    row->addWidget(trailing_);
    setTrailingText(trailingText);
}

void StudioSectionHeader::setTitle(const QString& title) { title_->setText(title); }

void StudioSectionHeader::setTrailingText(const std::optional<QString>& text) {
    // No value hides the label, while an empty string leaves it visible but blank.
    trailing_->setVisible(text.has_value());
    trailing_->setText(text.value_or(QString()));
}
