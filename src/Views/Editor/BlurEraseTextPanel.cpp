/*
 * Builds the text section of the blur and erase tool and fills it from the view model. The scope
 * picker and the two command buttons call the view model directly, while refresh() reads detection
 * state, drag scope, mode and document back into the widgets. The panel does not subscribe to the
 * view model: after the constructor's own call, its owner has to call refresh() whenever one of
 * these changes.
 */
#include "Views/Editor/BlurEraseTextPanel.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Editor/AnnotationInspectorRules.h"
#include "Views/Editor/SegmentedChoice.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace Rules = AnnotationInspectorRules;

namespace {

StudioBorderedButton* commandButton(const QString& key, const QString& symbol, const QString& tooltipKey,
                                    QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabel(L10n::text(key));
    button->setAccessibleName(L10n::text(key));
    button->setSymbol(symbol);
    button->setLabelFont(StudioFonts::system(11.5));
    // Expanding lets the two commands fill the row, where equal stretch factors divide the space
    // between them.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    InstantTooltip::attach(button, L10n::text(tooltipKey), std::nullopt, StudioTooltipEdge::top);
    return button;
}

}  // namespace

BlurEraseTextPanel::BlurEraseTextPanel(EditorViewModel& vm, QWidget* parent) : QWidget(parent), vm_(vm) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new StudioDivider(this));

    auto* headerRow = new QHBoxLayout;
    header_ = new StudioSectionHeader(L10n::text(QStringLiteral("文字识别处理")), QString(), this);
    headerRow->addWidget(header_, 1);
    spinner_ = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator without a percentage, since no progress
    // value is available here.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(40, 6);
    headerRow->addWidget(spinner_);
    column->addLayout(headerRow);

    auto* scopeStack = new QVBoxLayout;
    scopeStack->setSpacing(5);
    const QString scopeTitle = L10n::text(QStringLiteral("拖拽框选范围"));
    scopeStack->addWidget(new StudioLabel(scopeTitle, StudioTheme::Role::subtleText, StudioFonts::system(11.5), this));
    QStringList scopes;
    for (const BlurEraseDragScope scope : allCases<BlurEraseDragScope>()) scopes << L10n::text(rawValue(scope));
    scope_ = new SegmentedChoice(scopes, this);
    scope_->setAccessibleName(scopeTitle);
    // The labels come from allCases in the same order, so the segment index leads straight back to
    // the scope.
    connect(scope_, &SegmentedChoice::chosen, this,
            [this](int index) { vm_.setBlurEraseDragScope(allCases<BlurEraseDragScope>()[std::size_t(index)]); });
    scopeStack->addWidget(scope_);
    column->addLayout(scopeStack);

    hint_ = new StudioLabel({}, StudioTheme::Role::subtleText, StudioFonts::system(11), this);
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    auto* commands = new QHBoxLayout;
    commands->setSpacing(8);
    blurAll_ = commandButton(QStringLiteral("模糊全部文字"), QStringLiteral("checkerboard.rectangle"),
                             QStringLiteral("按当前马赛克/模糊强度一键模糊全图识别到的文字"), this);
    eraseAll_ = commandButton(QStringLiteral("擦除全部文字"), QStringLiteral("eraser.fill"),
                              QStringLiteral("使用智能背景擦除一键抹除全图识别到的文字"), this);
    // The mode is read at the click, not when the panel is built, so the command follows the mode
    // in use at that moment. The erase command below passes its mode as a constant.
    connect(blurAll_, &QAbstractButton::clicked, this,
            [this] { vm_.redactAllDetectedText(Rules::blurAllMode(vm_.blurEraseMode())); });
    connect(eraseAll_, &QAbstractButton::clicked, this, [this] { vm_.redactAllDetectedText(BlurEraseMode::erase); });
    commands->addWidget(blurAll_, 1);
    commands->addWidget(eraseAll_, 1);
    column->addLayout(commands);
    refresh();
}

void BlurEraseTextPanel::refresh() {
    const bool detecting = vm_.isDetectingTextRegions();
    const DetectedTextLayout& layout = vm_.detectedTextLayout();
    header_->setTrailingText(Rules::textDetectionStatus(detecting, layout));
    spinner_->setVisible(detecting);
    {
        const QSignalBlocker blocker(scope_);
        // Assumes that freeRegion is the first case and that one other case follows; a further
        // scope would also be shown as segment 1. The blocker keeps this update from being
        // reported as a user's choice.
        scope_->setSelectedIndex(vm_.blurEraseDragScope() == BlurEraseDragScope::freeRegion ? 0 : 1);
    }
    // The sentence names the action of the current mode, so a mode change needs a refresh too.
    hint_->setText(L10n::text(
        QStringLiteral(
            "悬停文字自动高亮，单击直接%1$@该词/字段（按住 Shift 选中整行）；生成独立标注块，支持 ⌘Z 撤销或点击调整。"),
        Rules::redactionVerb(vm_.blurEraseMode())));
    // Both commands share one condition, made from whether a document is open, whether detection
    // is still running, and what it found.
    const bool enabled = Rules::redactCommandsEnabled(vm_.document().has_value(), detecting, layout);
    blurAll_->setEnabled(enabled);
    eraseAll_->setEnabled(enabled);
}
