/*
 * Builds the straighten controls, which write the angle, options and fill colour to the view
 * model, and shows that state again in refresh() whenever the model signals a change. The slider,
 * nudges and reset all meet in setStraightenAngle(), so the model's angle is the only one that
 * counts. One shared slot below the switches shows nothing, the cropped size or the fill colour,
 * depending on the crop switch and the angle. The image itself is left to applyStraighten().
 */
#include "Views/Editor/StraightenInspector.h"

#include "Engine/EditorProcessor.h"
#include "Models/Editor/InspectorGeometry.h"
#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/InspectorCard.h"
#include "Views/Editor/InspectorParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

StraightenInspector::StraightenInspector(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    QVBoxLayout* column = InspectorParts::column(this);
    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("水平放置（校直）")), std::nullopt, this));
    column->addWidget(InspectorParts::hint(
        L10n::text(QStringLiteral(
            "拖动滑块微调角度，或直接在左侧图片上沿着倾斜的地平线 / 建筑边缘拖画一条参考线，即可自动拉平。")),
        12, this));

    StudioSliderRow::Options options;
    options.lower = -45;
    options.upper = 45;
    options.step = 0.1;
    options.unit = QStringLiteral("°");
    options.precision = 1;
    options.onReset = [this] { vm_.setStraightenAngle(0); };
    angle_ = new StudioSliderRow(L10n::text(QStringLiteral("校直角度")), options, this);
    connect(angle_, &StudioSliderRow::valueEdited, this, [this](double v) { vm_.setStraightenAngle(v); });
    column->addWidget(angle_);

    auto* nudgeRow = new QHBoxLayout;
    nudgeRow->setSpacing(4);
    // The buttons follow the order of the nudges table, and so does nudgeButtons_.
    for (const Nudge& nudge : nudges) {
        auto* button = InspectorParts::smallChoice(QString::fromUtf8(nudge.label), this);
        // The step is copied, and the current angle is read from the model at each click, so
        // repeated clicks build on the latest value, also after a slider edit.
        connect(button, &QAbstractButton::clicked, this, [this, step = nudge.step] {
            vm_.setStraightenAngle(InspectorGeometry::nudgedStraightenAngle(vm_.straightenAngle(), step));
        });
        nudgeRow->addWidget(button, 1);
        nudgeButtons_.push_back(button);
    }
    column->addLayout(nudgeRow);

    column->addWidget(new StudioDivider(this));
    autoCrop_ = InspectorParts::toggle(QStringLiteral("自动裁剪旋转产生的黑边"), this);
    connect(autoCrop_, &QCheckBox::toggled, this, [this](bool on) { vm_.setStraightenAutoCrop(on); });
    column->addWidget(autoCrop_);
    grid_ = InspectorParts::toggle(QStringLiteral("显示水平校准网格线"), this);
    connect(grid_, &QCheckBox::toggled, this, [this](bool on) { vm_.setStraightenShowGrid(on); });
    column->addWidget(grid_);

    readout_ = new InspectorCard(8, this);
    auto* readoutRow = new QHBoxLayout(readout_);
    readoutRow->setContentsMargins(10, 10, 10, 10);
    readoutRow->addWidget(new StudioLabel(L10n::text(QStringLiteral("自动裁剪后尺寸")), StudioTheme::Role::subtleText,
                                          StudioFonts::system(11.5), readout_));
    readoutRow->addStretch();
    readoutValue_ = new StudioLabel(QString(), StudioTheme::Role::primaryText,
                                    StudioFonts::monospaced(11.5, QFont::Medium), readout_);
    readoutRow->addWidget(readoutValue_);

    background_ = new BackgroundColorPickerRow(L10n::text(QStringLiteral("边角填充颜色")), true, this);
    connect(background_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& color) { vm_.setStraightenBackground(color); });
    // The readout comes with the first degree and the fill colour with the switch: one place for
    // them keeps the apply button still.
    cropOrFill_ = InspectorParts::alternatives(this, {nullptr, readout_, background_});
    column->addWidget(cropOrFill_);

    column->addWidget(new StudioDivider(this));
    // Cancelling here only sets the angle to zero; the crop, grid and colour settings are not
    // touched by this call. The apply button comes back through the last argument and must be set
    // before refresh() runs.
    column->addLayout(InspectorParts::actionRow(
        this, [this] { vm_.setStraightenAngle(0); }, QStringLiteral("应用水平放置"), [this] { vm_.applyStraighten(); },
        &apply_));

    connect(&vm_, &EditorViewModel::changed, this, &StraightenInspector::refresh);
    // Fills the controls from the model's present state, as the connection above only covers later
    // changes.
    refresh();
}

void StraightenInspector::refresh() {
    const double angle = vm_.straightenAngle();
    angle_->setValue(angle);
    InspectorParts::show(autoCrop_, vm_.straightenAutoCrop());
    InspectorParts::show(grid_, vm_.straightenShowGrid());
    // A residue below a thousandth of a degree counts as level, while the slider's smallest step
    // of 0.1 counts as a turn.
    const bool angled = std::abs(angle) > 0.001;
    // The document is tested first, so the size below is read only when there is one; without a
    // document the readout is not shown.
    const bool showReadout = vm_.document().has_value() && vm_.straightenAutoCrop() && angled;
    if (showReadout) {
        const QSizeF size =
            EditorProcessor::inscribedCropSize(vm_.document()->width(), vm_.document()->height(), angle);
        // The casts drop the fraction rather than round, so a width of 1919.8 reads as 1919.
        readoutValue_->setText(
            InspectorGeometry::sizeText(static_cast<long long>(size.width()), static_cast<long long>(size.height())) +
            QStringLiteral(" px"));
    }
    // With cropping off the fill colour shows at any angle. With cropping on, an angle of 2 with
    // an open document gives the readout, and an angle of 0 leaves the slot empty.
    InspectorParts::showAlternative(cropOrFill_, !vm_.straightenAutoCrop() ? 2 : showReadout ? 1 : 0);
    background_->setColor(vm_.straightenBackground());
    // Only the angle decides this: changing the switches or the colour on a level image does not
    // enable the button.
    apply_->setEnabled(!(std::abs(angle) < 0.001));
}
