/*
 * Builds a column of controls that write straight to the view model, and redraws them from it. The
 * quick turns call the model at once, while the slider, presets, switch and colour row only change
 * its pending rotation until the apply button runs applyFreeRotate(). No control updates another
 * directly: the model's changed signal runs refresh(), which copies the state back into the
 * controls. Because refresh() uses the controls, it may only run once all of them exist.
 */
#include "Views/Editor/RotateInspector.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/InspectorParts.h"
#include "Views/Editor/QuickIconButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

QString RotateInspector::presetLabel(double angle) {
    // Zero needs its own case, as the signed format below would print it as "+0°".
    if (angle == 0) return QStringLiteral("0°");
    // The plus flag writes the sign of positive angles too, and no decimals are kept: 15 gives
    // "+15°", while 22.6 would round to "+23°".
    return QString::asprintf("%+.0f°", angle);
}

RotateInspector::RotateInspector(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    QVBoxLayout* column = InspectorParts::column(this);
    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("快速旋转")), std::nullopt, this));
    auto* quickRow = new QHBoxLayout;
    quickRow->setSpacing(8);
    // Each row ties a title and symbol to a member function of the model, so the loop can build
    // and connect the buttons alike.
    const struct {
        QString title;
        const char* symbol;
        void (EditorViewModel::*action)();
    } turns[] = {
        {L10n::text(QStringLiteral("左转 90°")), "rotate.left", &EditorViewModel::rotateLeft90},
        {L10n::text(QStringLiteral("右转 90°")), "rotate.right", &EditorViewModel::rotateRight90},
        {QStringLiteral("180°"), "arrow.triangle.2.circlepath", &EditorViewModel::rotate180},
    };
    for (const auto& turn : turns) {
        auto* button = new QuickIconButton(turn.title, QString::fromLatin1(turn.symbol), this);
        // The member pointer is copied into the lambda because the table is local and gone once
        // the constructor returns.
        connect(button, &QAbstractButton::clicked, this, [this, action = turn.action] { (vm_.*action)(); });
        quickRow->addWidget(button, 1);
        quick_.push_back(button);
    }
    column->addLayout(quickRow);

    column->addWidget(new StudioDivider(this));
    column->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("自由角度旋转")), std::nullopt, this));
    StudioSliderRow::Options options;
    options.lower = -180;
    options.upper = 180;
    options.step = 0.5;
    options.unit = QStringLiteral("°");
    options.precision = 1;
    // Reset writes to the model like an edit does, and the slider follows through refresh().
    options.onReset = [this] { vm_.setRotateAngle(0); };
    angle_ = new StudioSliderRow(L10n::text(QStringLiteral("旋转角度")), options, this);
    connect(angle_, &StudioSliderRow::valueEdited, this, [this](double v) { vm_.setRotateAngle(v); });
    column->addWidget(angle_);

    auto* presetRow = new QHBoxLayout;
    presetRow->setSpacing(4);
    // One button per preset, in array order; each lambda keeps its own copy of the angle.
    for (const double angle : presetAngles) {
        auto* button = InspectorParts::smallChoice(presetLabel(angle), this);
        connect(button, &QAbstractButton::clicked, this, [this, angle] { vm_.setRotateAngle(angle); });
        presetRow->addWidget(button, 1);
        presets_.push_back(button);
    }
    column->addLayout(presetRow);

    keepSize_ = InspectorParts::toggle(QStringLiteral("保持原始画布尺寸"), this);
    connect(keepSize_, &QCheckBox::toggled, this, [this](bool on) { vm_.setRotateKeepOriginalSize(on); });
    column->addWidget(keepSize_);
    background_ = new BackgroundColorPickerRow(L10n::text(QStringLiteral("旋转背景填充")), true, this);
    connect(background_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& color) { vm_.setRotateBackground(color); });
    column->addWidget(background_);

    column->addWidget(new StudioDivider(this));
    // The row hands its apply button back through the last argument; refresh() dereferences it, so
    // this has to come before the first refresh.
    column->addLayout(InspectorParts::actionRow(
        this, [this] { vm_.resetRotateDraft(); }, QStringLiteral("应用旋转"), [this] { vm_.applyFreeRotate(); },
        &apply_));

    connect(&vm_, &EditorViewModel::changed, this, &RotateInspector::refresh);
    // The first fill has to be asked for, since no change signal may arrive before the panel is
    // shown.
    refresh();
}

void RotateInspector::refresh() {
    angle_->setValue(vm_.rotateAngle());
    InspectorParts::show(keepSize_, vm_.rotateKeepOriginalSize());
    background_->setColor(vm_.rotateBackground());
    // The tolerance treats a rounding residue such as 0.0001 as no rotation, while the slider's
    // smallest step of 0.5 enables the button.
    apply_->setEnabled(!(std::abs(vm_.rotateAngle()) < 0.001));
}
