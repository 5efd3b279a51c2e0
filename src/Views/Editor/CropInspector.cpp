/*
 * Builds the crop tool's panel and keeps it in step with the editor. Controls write straight to
 * the view model, whose changed signal leads to refresh(), which reads every shown value back. The
 * panel holds no crop state of its own, except that an edit of one pixel field takes the other
 * three from what the fields show. Chips and pixel fields are matched by index, so the order used
 * when building them must be the same in refresh() and commitPixels().
 */
#include "Views/Editor/CropInspector.h"

#include "Models/AspectPreset.h"
#include "Models/Editor/InspectorGeometry.h"
#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Editor/ChoiceChip.h"
#include "Views/Editor/DecimalField.h"
#include "Views/Editor/InspectorParts.h"
#include "Views/Common/PixelField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Tells which presets get the separate button for switching between landscape and portrait. Free,
// original and square do not, and custom has a swap button in its own row. A preset added later
// counts as oriented unless it is listed here.
bool isOriented(AspectPreset preset) {
    switch (preset) {
    case AspectPreset::free:
    case AspectPreset::original:
    case AspectPreset::square:
    case AspectPreset::custom: return false;
    default: return true;
    }
}

}  // namespace

CropInspector::CropInspector(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    QVBoxLayout* column = InspectorParts::column(this);

    // Starts with an empty trailing text, which refresh() replaces with the crop's size in pixels.
    header_ = new StudioSectionHeader(L10n::text(QStringLiteral("裁剪比例")), QString(), this);
    column->addWidget(header_);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    const ChoiceChip::Style chipStyle;
    // chips_ is filled in this order, and refresh() pairs chip i with preset i from the same list,
    // so every preset must get exactly one chip.
    const auto presets = AspectPresets::crop;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const AspectPreset preset = presets[i];
        auto* chip = new ChoiceChip(L10n::text(rawValue(preset)), chipStyle, this);
        connect(chip, &QAbstractButton::clicked, this, [this, preset] { vm_.selectCropPreset(preset); });
        // Three chips to a row: index 4 goes to row 1, column 1.
        grid->addWidget(chip, int(i / 3), int(i % 3));
        chips_.push_back(chip);
    }
    // Equal stretch gives spare width to the columns evenly.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    // The ratio fields share one widget, so the whole row appears and disappears with the custom
    // preset.
    customRow_ = new QWidget(this);
    auto* customLayout = new QHBoxLayout(customRow_);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customLayout->setSpacing(8);
    customX_ = new DecimalField(
        L10n::text(QStringLiteral("宽")), [this](double v) { vm_.setCustomRatioX(v); }, customRow_);
    customY_ = new DecimalField(
        L10n::text(QStringLiteral("高")), [this](double v) { vm_.setCustomRatioY(v); }, customRow_);
    auto* swap = new StudioBorderedButton(customRow_);
    swap->setSymbol(QStringLiteral("arrow.left.arrow.right"));
    swap->setAccessibleName(L10n::text(QStringLiteral("交换宽高比例")));
    swap->setToolTip(L10n::text(QStringLiteral("交换宽高比例")));
    connect(swap, &QAbstractButton::clicked, this, [this] { vm_.swapCustomRatio(); });
    customLayout->addWidget(customX_, 1);
    customLayout->addWidget(
        new StudioLabel(QStringLiteral(":"), StudioTheme::Role::subtleText, StudioFonts::system(12), customRow_));
    customLayout->addWidget(customY_, 1);
    customLayout->addWidget(swap);
    column->addWidget(customRow_);

    orientation_ = InspectorParts::wideButton(L10n::text(QStringLiteral("切换横/竖比例")),
                                              QStringLiteral("arrow.left.arrow.right"), this);
    // Calls the same function as the swap button in the custom row, although that row is hidden
    // for the presets that show this button.
    connect(orientation_, &QAbstractButton::clicked, this, [this] { vm_.swapCustomRatio(); });
    column->addWidget(orientation_);

    column->addWidget(new StudioDivider(this));
    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("精确范围 (px)")), std::nullopt, this));
    auto* fields = new QGridLayout;
    fields->setSpacing(8);
    const QString labels[4] = {QStringLiteral("X"), QStringLiteral("Y"), L10n::text(QStringLiteral("宽")),
                               L10n::text(QStringLiteral("高"))};
    // The index means x, y, width, height in that order, here as in commitPixels() and refresh().
    // Two per row puts the position above the size: index 2, the width, goes to row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        pixels_[i] = new PixelField(
            labels[i], [this, i](int v) { commitPixels(i, v); }, this);
        fields->addWidget(pixels_[i], i / 2, i % 2);
    }
    column->addLayout(fields);

    column->addWidget(new StudioDivider(this));
    auto* options = new QVBoxLayout;
    options->setSpacing(10);
    circular_ = InspectorParts::toggle(QStringLiteral("圆形裁剪"), this);
    connect(circular_, &QCheckBox::toggled, this, [this](bool on) { vm_.setCropCircular(on); });
    options->addWidget(circular_);
    // This picker appears only while the circular crop is on, as refresh() decides.
    circularBackground_ = new BackgroundColorPickerRow(L10n::text(QStringLiteral("圆形外角背景")), true, this);
    connect(circularBackground_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& color) { vm_.setCropCircularBackground(color); });
    options->addWidget(circularBackground_);
    thirds_ = InspectorParts::toggle(QStringLiteral("显示三分构图辅助线"), this);
    connect(thirds_, &QCheckBox::toggled, this, [this](bool on) { vm_.setCropShowThirdsGrid(on); });
    options->addWidget(thirds_);
    auto* trim = InspectorParts::wideButton(L10n::text(QStringLiteral("自动修剪纯色留白边")),
                                            QStringLiteral("wand.and.stars"), this);
    connect(trim, &QAbstractButton::clicked, this, [this] { vm_.autoTrimSelection(); });
    options->addWidget(trim);
    column->addLayout(options);

    column->addWidget(new StudioDivider(this));
    // Reset acts on the draft, and applying is the step that commits the crop; both are left to
    // the editor.
    column->addLayout(InspectorParts::actionRow(
        this, [this] { vm_.resetCropDraft(); }, QStringLiteral("应用裁剪"), [this] { vm_.applyCrop(); }));

    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        // The custom terms decide the rectangle while the custom ratio is chosen, whoever changed them.
        if ((field == EditorViewModel::Field::customRatioX || field == EditorViewModel::Field::customRatioY) &&
            vm_.cropPreset() == AspectPreset::custom) {
            // Done before refresh(), so the header and the pixel fields show the rectangle with
            // the new ratio. With another preset chosen, a changed term leaves the rectangle
            // alone.
            vm_.applyAspectRatioToCropRect();
        }
        // Runs for every field, not only those of the crop, so it has to stay cheap.
        refresh();
    });
    refresh();
}

// The editor takes the rectangle as a whole, so a single edit is completed from the other fields.
// With 10, 20, 200 and 100 shown, entering 300 at index 2 sends 10, 20, 300, 100.
void CropInspector::commitPixels(int index, int value) {
    // The other three are the values the fields last showed.
    int values[4];
    for (int i = 0; i < 4; ++i) values[i] = pixels_[i]->value();
    // Comes after the loop, so the committed number wins over whatever the edited field itself
    // returns.
    values[index] = value;
    vm_.setCropPixelValues(values[0], values[1], values[2], values[3]);
}

// Reads everything from the editor, so a value it adjusted or refused replaces what the user
// typed.
void CropInspector::refresh() {
    const QRect pixels = vm_.cropPixelRect();
    header_->setTrailingText(InspectorGeometry::sizeText(pixels.width(), pixels.height()) + QStringLiteral(" px"));
    const auto presets = AspectPresets::crop;
    for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(presets[i] == vm_.cropPreset());
    // The custom row and the orientation button are never visible together, since isOriented() is
    // false for custom. For free, original and square both are hidden.
    customRow_->setVisible(vm_.cropPreset() == AspectPreset::custom);
    orientation_->setVisible(isOriented(vm_.cropPreset()));
    customX_->setValue(vm_.customRatioX());
    customY_->setValue(vm_.customRatioY());
    // Uses the same pixel rectangle as the header, so the size in the title and the width and
    // height fields agree.
    const int values[4] = {pixels.x(), pixels.y(), pixels.width(), pixels.height()};
    for (int i = 0; i < 4; ++i) pixels_[i]->setValue(values[i]);
    InspectorParts::show(circular_, vm_.cropCircular());
    circularBackground_->setVisible(vm_.cropCircular());
    // The colour is set even while the picker is hidden, so it is already right when the circular
    // crop is switched on.
    circularBackground_->setColor(vm_.cropCircularBackground());
    InspectorParts::show(thirds_, vm_.cropShowThirdsGrid());
}
