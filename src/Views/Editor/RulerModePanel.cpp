/*
 * Lets the user pick a ruler sub-mode, tune the edge sensitivity and clear the rulers, with all
 * state kept in the view model. Edits go to the model and then ask it to renew the hover preview.
 * The panel fills itself once at construction but does not connect to the model's changes, so
 * later changes show only when refresh() is called. Segments and sub-modes are matched by
 * position, so both directions rely on the order of allCases().
 */
#include "Views/Editor/RulerModePanel.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Editor/SegmentedChoice.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

RulerModePanel::RulerModePanel(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QStringList modes;
    // The titles follow the order of allCases(), which lets the click handler turn a segment's
    // index back into a mode.
    for (const RulerSubMode mode : allCases<RulerSubMode>()) modes << L10n::text(rawValue(mode));
    mode_ = new SegmentedChoice(modes, this);
    mode_->setAccessibleName(L10n::text(QStringLiteral("模式")));
    connect(mode_, &SegmentedChoice::chosen, this, [this](int index) {
        const RulerSubMode mode = allCases<RulerSubMode>()[std::size_t(index)];
        if (mode != vm_.rulerSubMode()) vm_.setRulerSubMode(mode);
        // Also for the mode in force: the live measurement follows at once.
        vm_.refreshSmartRulerPreviewIfHovering();
    });
    column->addWidget(mode_);

    hint_ = new StudioLabel({}, StudioTheme::Role::subtleText, StudioFonts::system(11.5), this);
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    const QString title = L10n::text(QStringLiteral("边缘探测灵敏度"));
    StudioSliderRow::Options options;
    options.lower = 1;
    options.upper = 100;
    options.unit = QStringLiteral("%");
    // The model holds a fraction and the slider a percentage, so this default shows as 95 %.
    options.onReset = [this] { writeSensitivity(0.95); };
    sensitivity_ = new StudioSliderRow(title, options, this);
    sensitivity_->setAccessibleName(title);
    connect(sensitivity_, &StudioSliderRow::valueEdited, this,
            [this](double percent) { writeSensitivity(percent / 100); });
    column->addWidget(sensitivity_);

    clear_ = new StudioBorderedButton(this);
    clear_->setLabel(L10n::text(QStringLiteral("清除全部标尺")));
    clear_->setAccessibleName(clear_->label());
    clear_->setSymbol(QStringLiteral("trash"));
    clear_->setTextColor(QColor::fromRgbF(0.92f, 0.26f, 0.24f));
    clear_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(clear_, &QAbstractButton::clicked, this, [this] { vm_.clearAllRulers(); });
    column->addWidget(clear_);
    refresh();
}

// Takes the fraction, not the percentage: a slider at 40 arrives as 0.4. An unchanged value skips
// the setter, but the preview is renewed either way.
void RulerModePanel::writeSensitivity(double value) {
    if (value != vm_.rulerSensitivity()) vm_.setRulerSensitivity(value);
    vm_.refreshSmartRulerPreviewIfHovering();
}

void RulerModePanel::refresh() {
    const RulerSubMode mode = vm_.rulerSubMode();
    // Kept in a local so that find() and begin() below work on the same container.
    const auto modes = allCases<RulerSubMode>();
    mode_->setSelectedIndex(int(std::ranges::find(modes, mode) - modes.begin()));
    switch (mode) {
    case RulerSubMode::manual:
        hint_->setText(L10n::text(QStringLiteral("按住拖拽两点即可测量距离（按住 Shift 锁定水平/垂直/45°）。")));
        break;
    case RulerSubMode::smartHorizontal:
        hint_->setText(L10n::text(
            QStringLiteral("移动鼠标自动探测左右最近的 UI 边缘并实时标注横向间距；点击左键即可固化到画面中。")));
        break;
    case RulerSubMode::smartVertical:
        hint_->setText(L10n::text(
            QStringLiteral("移动鼠标自动探测上下最近的 UI 边缘并实时标注纵向间距；点击左键即可固化到画面中。")));
        break;
    }
    // The sensitivity row shows only for modes that isSmartEdge() accepts.
    sensitivity_->setVisible(RulerSubModes::isSmartEdge(mode));
    {
        // Signals are held while the value is set, so a refresh can't come back through
        // valueEdited as a write to the model.
        const QSignalBlocker blocker(sensitivity_);
        sensitivity_->setValue(vm_.rulerSensitivity() * 100);
    }
    // With no annotations any_of() is false, so the button stays hidden until there is a ruler to
    // clear.
    clear_->setVisible(std::ranges::any_of(vm_.annotations(), &AnnotationItem::isRuler));
}
