/*
 * Builds the controls for one annotation kind and carries values between them and the view model.
 * The constructor picks a builder by the item's kind; the helpers below create controls, connect
 * edits to setters and register rows through addRow. refresh brings values in, running each row's
 * update and visibility callbacks. applyKindEdit takes a changed kind out, to the selected
 * annotation or to the tool's defaults. refresh adds no rows, so an item of another kind needs a
 * new editor.
 */
#include "Views/Editor/AnnotationPropertyEditor.h"

#include "Models/L10n.h"
#include "Models/Overloaded.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Editor/AnnotationPalettes.h"
#include "Views/Editor/ColorPaletteRow.h"
#include "Views/Editor/InspectorParts.h"
#include "Views/Editor/SegmentedChoice.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

AnnotationPropertyEditor::AnnotationPropertyEditor(EditorViewModel& vm, AnnotationTool tool, const AnnotationItem& item,
                                                   QWidget* parent)
    : QWidget(parent), vm_(vm), tool_(tool), item_(item) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    using namespace AnnotationKinds;
    // There is no catch-all case, so a kind added to the variant does not compile until it gets a
    // builder here.
    std::visit(Overloaded{
                   [this](const ArrowLine&) { buildArrow(); },
                   [this](const Shape&) { buildShape(); },
                   [this](const Text&) { buildText(); },
                   [this](const Counter&) { buildCounter(); },
                   [this](const Freehand&) {
        buildStroke<Freehand>(QStringLiteral("手绘"), QStringLiteral("线宽"),
                              sliderOptions(1, 28, 1, QStringLiteral(" px"), 0, 4), QStringLiteral("不透明度"),
                              sliderOptions(15, 100, 5, QStringLiteral("%"), 0, 100), QStringLiteral("颜色"), {});
                   },
                   [this](const Highlighter&) {
        buildStroke<Highlighter>(QStringLiteral("高亮笔"), QStringLiteral("笔刷宽度"),
                                 sliderOptions(8, 64, 2, QStringLiteral(" px"), 0, 24), QStringLiteral("透明度"),
                                 sliderOptions(20, 90, 5, QStringLiteral("%"), 0, 55), QStringLiteral("荧光色"),
                                 AnnotationPalettes::highlighterPalette);
    },
               [this](const BlurErase&) { buildBlurErase(); }, [this](const Magnifier&) { buildMagnifier(); },
               [this](const Spotlight&) { buildSpotlight(); }, [this](const Ruler&) { buildRuler(); },
    },
        item_.kind);
    // The builders only register callbacks; this first refresh fills in the values and hides the
    // rows that do not apply.
    refresh(item_);
}

void AnnotationPropertyEditor::refresh(const AnnotationItem& item) {
    // Stored before the loop, so callbacks that read item_ see the new values.
    item_ = item;
    for (const Row& row : rows_) {
        if (row.update) {
            // Keeps a programmatic update from coming back as a user edit, for instance through a
            // slider's valueEdited. The block covers the row's own widget, not its children.
            const QSignalBlocker blocker(row.widget);
            row.update();
        }
        // Hidden rows are updated above as well, so they are current when they reappear. A row
        // without this callback is left as it is.
        if (row.shown) row.widget->setVisible(row.shown());
    }
}

void AnnotationPropertyEditor::applyKindEdit(const AnnotationKind& kind) {
    const std::optional<AnnotationItem> selected = vm_.singleSelectedAnnotation();
    // Without a single selected annotation the edit goes to the tool's defaults, and it is dropped
    // if the tool has none.
    if (!selected) {
        std::optional<AnnotationItem> defaults = vm_.defaultParameters(tool_);
        if (!defaults) return;
        defaults->kind = kind;
        vm_.syncToolDefaults(*defaults);
        return;
    }
    // Starts from the view model's current item rather than item_, so only the kind is replaced
    // and the other properties keep their latest values.
    AnnotationItem changed = *selected;
    changed.kind = kind;
    // An edit that changes nothing is not sent to the view model.
    if (changed == *selected) return;
    vm_.updateAnnotation(changed, true, false);
}

QString AnnotationPropertyEditor::lookedUp(const QString& key) { return L10n::text(key); }

// The last two numbers are easily swapped: in (8, 64, 2, " px", 0, 24) the 0 is the precision and
// the 24 is the reset value.
StudioSliderRow::Options AnnotationPropertyEditor::sliderOptions(double lower, double upper, double step,
                                                                 const QString& unit, int precision,
                                                                 double resetValue) {
    StudioSliderRow::Options options;
    options.lower = lower;
    options.upper = upper;
    options.step = step;
    options.unit = unit;
    options.precision = precision;
    options.resetValue = resetValue;
    return options;
}

void AnnotationPropertyEditor::addRow(QWidget* widget, std::function<void()> update, std::function<bool()> shown) {
    // The order of calls is both the order on screen and the order in which refresh visits the
    // rows.
    column_->addWidget(widget);
    rows_.push_back({widget, std::move(update), std::move(shown)});
}

void AnnotationPropertyEditor::header(const QString& key) {
    addRow(new StudioSectionHeader(L10n::text(key), std::nullopt, this));
}

StudioSliderRow* AnnotationPropertyEditor::slider(const QString& key, const StudioSliderRow::Options& options,
                                                  std::function<double()> get, std::function<void(double)> set,
                                                  std::function<bool()> shown, Range range) {
    auto* row = new StudioSliderRow(L10n::text(key), options, this);
    row->setAccessibleName(L10n::text(key));
    connect(row, &StudioSliderRow::valueEdited, this, [set = std::move(set)](double value) { set(value); });
    addRow(
        row,
        [row, get = std::move(get), range = std::move(range)] {
        // The range goes in before the value, so the value meets the bounds that belong to it. If
        // the range has just grown from 1.5–4 to 1.5–6, a value of 6 is set when 6 is already
        // allowed.
        if (range) {
            const auto [lower, upper] = range();
            row->setRange(lower, upper);
        }
        row->setValue(get());
        },
        std::move(shown));
    return row;
}

StudioSliderRow* AnnotationPropertyEditor::percentSlider(const QString& key, const StudioSliderRow::Options& options,
                                                         std::function<double()> get, std::function<void(double)> set,
                                                         std::function<bool()> shown) {
    // The options are in percent while get and set work in fractions: a stored 0.55 shows as 55,
    // and moving the slider to 60 passes 0.6 to the setter. The reset value is a percentage too.
    return slider(
        key, options, [get = std::move(get)] { return get() * 100; },
        [set = std::move(set)](double value) { set(value / 100); }, std::move(shown));
}

SegmentedChoice* AnnotationPropertyEditor::picker(const QString& captionKey, const QString& titleKey,
                                                  const QStringList& labels, std::function<int()> get,
                                                  std::function<void(int)> set, std::function<bool()> shown) {
    // The holder is the registered row, so the caption and the segments are shown and hidden
    // together. The caller gets the segments back, not the holder.
    auto* holder = new QWidget(this);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    // The caption is the visible text and may be empty; the title always names the control for
    // accessibility.
    if (!captionKey.isEmpty()) {
        stack->addWidget(
            new StudioLabel(L10n::text(captionKey), StudioTheme::Role::subtleText, StudioFonts::system(11.5), holder));
    }
    auto* segments = new SegmentedChoice(labels, holder);
    segments->setAccessibleName(L10n::text(titleKey));
    stack->addWidget(segments);
    connect(segments, &SegmentedChoice::chosen, this, [set = std::move(set)](int index) { set(index); });
    addRow(
        holder, [segments, get = std::move(get)] { segments->setSelectedIndex(get()); }, std::move(shown));
    return segments;
}

QCheckBox* AnnotationPropertyEditor::toggle(const QString& key, std::function<bool()> get,
                                            std::function<void(bool)> set, std::function<bool()> shown) {
    QCheckBox* box = InspectorParts::toggle(key, this);
    box->setAccessibleName(L10n::text(key));
    // Qt emits clicked for user clicks but not for setChecked, so showing a value does not write
    // it back.
    connect(box, &QCheckBox::clicked, this, [set = std::move(set)](bool on) { set(on); });
    addRow(
        box, [box, get = std::move(get)] { InspectorParts::show(box, get()); }, std::move(shown));
    return box;
}

ColorPaletteRow* AnnotationPropertyEditor::colorRow(const QString& key, std::span<const RGBAColor> colors,
                                                    std::function<RGBAColor()> get,
                                                    std::function<void(const RGBAColor&)> set,
                                                    std::function<bool()> shown) {
    // An empty span selects the general palette. A span does not own its colours; both palettes in
    // AnnotationPalettes are constants that last for the whole program.
    auto* row = new ColorPaletteRow(
        L10n::text(key), colors.empty() ? std::span<const RGBAColor>(AnnotationPalettes::palette) : colors, this);
    connect(row, &ColorPaletteRow::colorChosen, this, [set = std::move(set)](const RGBAColor& color) { set(color); });
    addRow(
        row, [row, get = std::move(get)] { row->setColor(get()); }, std::move(shown));
    return row;
}

StudioBorderedButton* AnnotationPropertyEditor::actionButton(const QString& key, const QString& symbol,
                                                             std::function<void()> action,
                                                             std::function<bool()> shown) {
    StudioBorderedButton* button = InspectorParts::wideButton(L10n::text(key), symbol, this);
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    // There is no value to refresh, so only the visibility callback is passed.
    addRow(button, {}, std::move(shown));
    return button;
}

StudioLabel* AnnotationPropertyEditor::hint(const QString& key, std::function<bool()> shown, double pointSize) {
    // The text is looked up once, here; a refresh can show or hide the hint but does not reword
    // it.
    StudioLabel* label = InspectorParts::hint(L10n::text(key), pointSize, this);
    addRow(label, {}, std::move(shown));
    return label;
}
