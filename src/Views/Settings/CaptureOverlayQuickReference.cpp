/*
 * Lays out the overlay's cheat items once, at construction, as a grid of two equal columns. The
 * constructor takes the items in pairs, has cheatRow turn each into a widget holding a KeyChip and
 * its description, and puts the pair side by side. No pointers are kept, since Qt's parent
 * ownership frees the rows.
 */
#include "Views/Settings/CaptureOverlayQuickReference.h"

#include "Models/Settings/OverlayCheatItem.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Settings/SettingsControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The key as a small rounded chip.
class KeyChip final : public StudioLabel {
public:
    KeyChip(const QString& key, QWidget* parent)
        : StudioLabel(key, StudioTheme::Role::primaryText, StudioFonts::monospaced(10, QFont::DemiBold), parent) {
        setContentsMargins(6, 2, 6, 2);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // This painter lives in its own block so that it ends before the base class paints the
            // text: a widget may have only one active QPainter at a time. The box comes first and
            // therefore lies under the text.
            QPainter painter(this);
            SettingsControls::paintBox(painter, rect(), 4.5,
                                       StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.85),
                                       StudioTheme::border(this));
        }
        StudioLabel::paintEvent(event);
    }
};

QWidget* cheatRow(const OverlayCheatItem& item, QWidget* parent) {
    auto* entry = new QWidget(parent);
    auto* row = SettingsControls::row(6);
    entry->setLayout(row);
    entry->setObjectName(item.key);
    row->addWidget(new KeyChip(item.key, entry));
    // Wrapped rather than cut where the half width is short (Chinese texts, long English ones).
    row->addWidget(
        SettingsControls::text(item.desc, StudioTheme::Role::subtleText, StudioFonts::system(10.5), entry, false), 1);
    return entry;
}

}  // namespace

CaptureOverlayQuickReference::CaptureOverlayQuickReference(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const QList<OverlayCheatItem> items = OverlayCheatItems::all();
    // The bound keeps items[i + 1] in range, and an empty list adds no rows. Halving i gives the
    // row: items 4 and 5 share row 2.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        grid->addWidget(cheatRow(items[i], this), int(i / 2), 0);
        grid->addWidget(cheatRow(items[i + 1], this), int(i / 2), 1);
    }
}
