/*
 * Builds the resize panel and keeps it in step with the view model, which holds all the resize
 * settings. User input goes from a control to a view model setter or action; the changed signal
 * then runs refresh, which rewrites the controls from the view model. The panel does no size
 * arithmetic of its own: the target size, the presets and the final resize are worked out by the
 * view model. Because refresh runs on any change, it must set controls without their handlers
 * writing back.
 */
#include "Views/Editor/ResizeInspector.h"

#include "Models/Editor/InspectorGeometry.h"
#include "Models/L10n.h"
#include "Models/Editor/ResampleMethod.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/InspectorCard.h"
#include "Views/Editor/InspectorParts.h"
#include "Views/Common/PixelField.h"
#include "Views/Editor/PresetChip.h"
#include "Views/Editor/SegmentedChoice.h"
#include "Views/Common/SymbolImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// In each entry exactly one of the two numbers is non-zero, and the click handler relies on that:
// it tests percent first and otherwise uses longEdge.
struct QuickPreset {
    const char* title;
    double percent;  // 0: a long-edge preset
    int longEdge;
};

constexpr QuickPreset quickPresets[] = {{"50%", 50, 0},      {"75%", 75, 0},      {"200%", 200, 0},
                                        {"1920px", 0, 1920}, {"1280px", 0, 1280}, {"800px", 0, 800}};

// Puts a caption over a value label the caller has already made, so the caller can keep the
// pointer and change the text later. Both get the same alignment, left for the current size and
// right for the target. The layout has no owner until the caller adds it to another one.
QVBoxLayout* sizeColumn(QWidget* parent, const QString& caption, StudioLabel* value, Qt::Alignment alignment) {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(new StudioLabel(caption, StudioTheme::Role::subtleText, StudioFonts::system(11), parent), 0,
                      alignment);
    column->addWidget(value, 0, alignment);
    return column;
}

}  // namespace

ResizeInspector::ResizeInspector(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    QVBoxLayout* column = InspectorParts::column(this);

    sizeCard_ = new InspectorCard(9, this);
    auto* cardRow = new QHBoxLayout(sizeCard_);
    cardRow->setContentsMargins(10, 10, 10, 10);
    currentSize_ = new StudioLabel(QString(), StudioTheme::Role::primaryText,
                                   StudioFonts::monospaced(12.5, QFont::Medium), sizeCard_);
    targetSize_ = new StudioLabel(QString(), StudioTheme::Role::accent, StudioFonts::monospaced(12.5, QFont::DemiBold),
                                  sizeCard_);
    cardRow->addLayout(sizeColumn(sizeCard_, L10n::text(QStringLiteral("原尺寸")), currentSize_, Qt::AlignLeft));
    // Equal stretches on both sides keep the arrow midway between the two columns, whatever the
    // length of their texts.
    cardRow->addStretch();
    cardRow->addWidget(new SymbolImage(QStringLiteral("arrow.right"), 14, StudioTheme::Role::subtleText, sizeCard_));
    cardRow->addStretch();
    cardRow->addLayout(sizeColumn(sizeCard_, L10n::text(QStringLiteral("目标尺寸")), targetSize_, Qt::AlignRight));
    column->addWidget(sizeCard_);

    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("调整方式")), std::nullopt, this));
    modes_ = new SegmentedChoice({L10n::text(rawValue(ResizeMode::pixels)), L10n::text(rawValue(ResizeMode::percent))},
                                 this);
    // Segment 0 is pixels and segment 1 percent; refresh maps the mode back with the same numbers,
    // so a new order has to be applied in both places.
    connect(modes_, &SegmentedChoice::chosen, this,
            [this](int index) { vm_.setResizeMode(index == 0 ? ResizeMode::pixels : ResizeMode::percent); });
    column->addWidget(modes_);

    StudioSliderRow::Options percentOptions;
    percentOptions.lower = 10;
    percentOptions.upper = 300;
    percentOptions.step = 5;
    percentOptions.unit = QStringLiteral("%");
    // Reset writes 100 to the view model rather than to the slider, which gets its value from
    // refresh like the other controls.
    percentOptions.onReset = [this] { vm_.setResizePercent(100); };
    percent_ = new StudioSliderRow(L10n::text(QStringLiteral("缩放比例")), percentOptions, this);
    connect(percent_, &StudioSliderRow::valueEdited, this, [this](double v) { vm_.setResizePercent(v); });

    // Groups the fields, the swap button and the aspect switch into one widget, so that they can
    // be exchanged as a whole for the percent slider.
    pixelInput_ = new QWidget(this);
    auto* pixelColumn = new QVBoxLayout(pixelInput_);
    pixelColumn->setContentsMargins(0, 0, 0, 0);
    pixelColumn->setSpacing(14);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    // Both fields start without a caption; refresh supplies it, since the text depends on the
    // document's size.
    width_ = new PixelField(
        QString(), [this](int v) { vm_.updateResizeWidth(v); }, pixelInput_);
    height_ = new PixelField(
        QString(), [this](int v) { vm_.updateResizeHeight(v); }, pixelInput_);
    auto* swap = new StudioBorderedButton(pixelInput_);
    swap->setSymbol(QStringLiteral("arrow.left.arrow.right"));
    swap->setToolTip(L10n::text(QStringLiteral("交换宽高")));
    swap->setAccessibleName(L10n::text(QStringLiteral("交换宽高")));
    connect(swap, &QAbstractButton::clicked, this, [this] { vm_.swapResizeDimensions(); });
    auto* swapColumn = new QVBoxLayout;
    swapColumn->setContentsMargins(0, 16, 0, 0);
    swapColumn->addWidget(swap);
    fieldRow->addWidget(width_, 1);
    fieldRow->addLayout(swapColumn);
    fieldRow->addWidget(height_, 1);
    pixelColumn->addLayout(fieldRow);
    aspect_ = InspectorParts::toggle(QStringLiteral("保持纵横比"), pixelInput_);
    connect(aspect_, &QCheckBox::toggled, this, [this](bool on) { vm_.setResizePreserveAspect(on); });
    pixelColumn->addWidget(aspect_);
    // A preset switches between the two: the presets and the apply button stay where they are.
    sizeInput_ = InspectorParts::alternatives(this, {pixelInput_, percent_});
    column->addWidget(sizeInput_);

    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("常用预设")), std::nullopt, this));
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    for (std::size_t i = 0; i < std::size(quickPresets); ++i) {
        const QuickPreset preset = quickPresets[i];
        auto* chip = new PresetChip(QString::fromLatin1(preset.title), this);
        // The preset is captured by value because the handler runs long after the loop variable is
        // gone.
        connect(chip, &QAbstractButton::clicked, this, [this, preset] {
            // The 75% chip carries 75 and 0 and takes this branch; the 1920px chip carries 0 and
            // 1920 and takes the other.
            if (preset.percent > 0) {
                vm_.applyQuickResizePercent(preset.percent);
            } else {
                vm_.applyQuickResizeLongEdge(preset.longEdge);
            }
        });
        // Three chips to a row: index 4, the 1280px chip, lands in row 1, column 1.
        grid->addWidget(chip, int(i / 3), int(i % 3));
        presets_.push_back(chip);
    }
    // Equal stretch shares the width evenly, so a longer title does not get a wider column.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    noEnlarge_ = InspectorParts::toggle(QStringLiteral("不放大原图（仅缩小）"), this);
    connect(noEnlarge_, &QCheckBox::toggled, this, [this](bool on) { vm_.setResizeNoEnlargement(on); });
    column->addWidget(noEnlarge_);

    column->addWidget(new StudioDivider(this));
    auto* methodColumn = new QVBoxLayout;
    methodColumn->setSpacing(6);
    methodColumn->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("重采样算法")), std::nullopt, this));
    method_ = new QComboBox(this);
    method_->setAccessibleName(L10n::text(QStringLiteral("算法")));
    // The longest method title must not widen the pane.
    method_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    method_->setMinimumContentsLength(12);
    for (const ResampleMethod method : allCases<ResampleMethod>()) {
        method_->addItem(L10n::text(rawValue(method)), int(method));
    }
    // activated reports a user's choice, not a change made by refresh. The enum number is read
    // from the item data stored above, so the item order does not matter.
    connect(method_, &QComboBox::activated, this,
            [this] { vm_.setResizeMethod(ResampleMethod(method_->currentData().toInt())); });
    methodColumn->addWidget(method_);
    column->addLayout(methodColumn);

    column->addWidget(new StudioDivider(this));
    // Reset asks the view model to take its values from the current image again; no control is
    // cleared here. The button pointer is left at its null default because the panel never changes
    // the apply button afterwards.
    column->addLayout(InspectorParts::actionRow(
        this, [this] { vm_.syncResizeFromCurrentImage(); }, QStringLiteral("应用调整大小"),
        [this] { vm_.applyResize(); }));

    // The changed field is ignored, so any view model change refreshes the whole panel. The direct
    // call afterwards fills the controls for the first time, and it has to come last because
    // refresh uses widgets created throughout the constructor.
    connect(&vm_, &EditorViewModel::changed, this, &ResizeInspector::refresh);
    refresh();
}

void ResizeInspector::refresh() {
    const auto& document = vm_.document();
    // Without a document the card is hidden and its labels keep their old text, which is why the
    // sizes are read inside the test below.
    sizeCard_->setVisible(document.has_value());
    if (document) {
        currentSize_->setText(InspectorGeometry::sizeText(document->width(), document->height()));
        // The target comes resolved from the view model, so the card need not know how the mode,
        // the aspect switch or the enlargement limit affect it.
        const QSize target = vm_.resolvedResizeDimensions();
        targetSize_->setText(InspectorGeometry::sizeText(target.width(), target.height()));
    }
    const bool percent = vm_.resizeMode() == ResizeMode::percent;
    // The edge modes have no segment of their own: they count as pixels.
    modes_->setSelectedIndex(percent ? 1 : 0);
    InspectorParts::showAlternative(sizeInput_, percent ? 1 : 0);
    percent_->setValue(vm_.resizePercent());
    // The captions are asked for even without a document; the empty optional stands for that case.
    const auto captions = InspectorGeometry::resizeCaptions(
        document ? std::optional(std::pair{document->width(), document->height()}) : std::nullopt);
    width_->setLabel(captions.first);
    height_->setLabel(captions.second);
    width_->setValue(vm_.resizeWidth());
    height_->setValue(vm_.resizeHeight());
    // These two switches write to the view model on toggled, which also fires for changes made in
    // code, so they are set through the muting helper.
    InspectorParts::show(aspect_, vm_.resizePreserveAspect());
    InspectorParts::show(noEnlarge_, vm_.resizeNoEnlargement());
    // The blocker lasts to the end of the function and mutes the combo box while its index
    // changes. The item is found by its stored enum number, not by its position.
    const QSignalBlocker blocker(method_);
    method_->setCurrentIndex(method_->findData(int(vm_.resizeMethod())));
}
