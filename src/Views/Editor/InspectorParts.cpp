/*
 * Factories that return preconfigured widgets and layouts, plus two helpers that push state into
 * them. Nothing is remembered here: a widget belongs to the parent passed in, and the row from
 * actionRow to the layout the caller adds it to. User clicks travel out through signals and
 * callbacks, while show sets a value with the signals muted. alternatives and showAlternative are
 * a pair, since the second relies on the layout the first installs.
 */
#include "Views/Editor/InspectorParts.h"

#include "Models/L10n.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/InspectorToggle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace InspectorParts {

// The layout is installed on the panel itself, so the panel must not have one yet. Top alignment
// keeps the sections together when the panel is taller than they need.
QVBoxLayout* column(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

QCheckBox* toggle(const QString& key, QWidget* parent) {
    return new InspectorToggle(L10n::text(key), StudioFonts::system(12.5), parent);
}

StudioBorderedButton* wideButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabelFont(StudioFonts::system(12));
    if (!symbol.isEmpty()) button->setSymbol(symbol);
    button->setLabel(title);
    button->setAccessibleName(title);
    button->setContentsMargins(10, 5, 10, 5);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

StudioLabel* hint(const QString& text, double size, QWidget* parent) {
    auto* label = new StudioLabel(text, StudioTheme::Role::subtleText, StudioFonts::system(size), parent);
    label->setWordWrap(true);
    // Ignoring the width hint makes the text wrap to the panel's width instead of widening the
    // panel.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    return label;
}

QHBoxLayout* actionRow(QWidget* parent, const std::function<void()>& reset, const QString& applyKey,
                       const std::function<void()>& apply, StudioBorderedButton** applyButton) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    StudioBorderedButton* resetButton = wideButton(L10n::text(QStringLiteral("重置")), QString(), parent);
    // The parent is the connection's context object, so the callback can no longer run once the
    // parent is destroyed.
    QObject::connect(resetButton, &QAbstractButton::clicked, parent, reset);
    StudioBorderedButton* applying = wideButton(L10n::text(applyKey), QString(), parent);
    applying->setProminent(true);
    QObject::connect(applying, &QAbstractButton::clicked, parent, apply);
    row->addWidget(resetButton, 1);
    row->addWidget(applying, 1);
    if (applyButton) *applyButton = applying;
    return row;
}

StudioBorderedButton* smallChoice(const QString& title, QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabelFont(StudioFonts::monospaced(11));
    button->setLabel(title);
    button->setAccessibleName(title);
    button->setContentsMargins(2, 3, 2, 3);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

void show(QCheckBox* box, bool checked) {
    // Without the blocker a changed value would emit toggled, and a handler that writes to the
    // view model would run in the middle of a refresh. The earlier signal state returns at the end
    // of the scope.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

QWidget* alternatives(QWidget* parent, const std::vector<QWidget*>& pages) {
    auto* place = new QWidget(parent);
    auto* stack = new QStackedLayout(place);
    for (QWidget* page : pages) {
        // A null page gets a holder too, so the index for showAlternative equals the position in
        // pages.
        auto* holder = new QWidget(place);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        if (page) column->addWidget(page);
        // The stretch fills what a shorter page leaves: with pages 90 and 40 high the place asks
        // for 90, and the second page has 50 of empty space below it.
        column->addStretch(1);
        stack->addWidget(holder);
    }
    return place;
}

void showAlternative(QWidget* place, int index) {
    // The cast is unchecked, so place must come from alternatives. An index outside the pages
    // leaves the current one showing.
    static_cast<QStackedLayout*>(place->layout())->setCurrentIndex(index);
}

}  // namespace InspectorParts
