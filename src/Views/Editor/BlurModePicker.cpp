/*
 * Fills a combo box with the blur and erase modes and reports the user's choice through
 * modeChosen. Each item carries its mode as an integer, which setMode() searches for and mode()
 * converts back.
 */
#include "Views/Editor/BlurModePicker.h"

#include "Models/L10n.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

BlurModePicker::BlurModePicker(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QString title = L10n::text(QStringLiteral("模式"));
    row->addWidget(new StudioLabel(title, StudioTheme::Role::primaryText, StudioFonts::system(12), this));
    combo_ = new QComboBox(this);
    combo_->setAccessibleName(title);
    for (const BlurEraseMode mode : allCases<BlurEraseMode>()) {
        combo_->addItem(L10n::text(rawValue(mode)), QVariant::fromValue(int(mode)));
    }
    // activated fires for user choices only, including picking the current item again, so
    // modeChosen can repeat the same mode.
    connect(combo_, &QComboBox::activated, this, [this] { emit modeChosen(mode()); });
    row->addWidget(combo_, 1);
}

void BlurModePicker::setMode(BlurEraseMode mode) {
    const QSignalBlocker blocker(combo_);
    combo_->setCurrentIndex(combo_->findData(int(mode)));
}

BlurEraseMode BlurModePicker::mode() const { return BlurEraseMode(combo_->currentData().toInt()); }
