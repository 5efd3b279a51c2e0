/*
 * Builds one column of controls up front, then only shows, hides, enables or relabels them. Clicks
 * call the review directly, except the whole-image scan, which goes through the editor, and the
 * handlers here set no widget themselves. Whenever the review emits changed, refresh() reads its
 * whole state again and updates every control that depends on it. A new control therefore needs a
 * line in the constructor and, if it depends on the review, another in refresh().
 */
#include "Views/Editor/ChatReviewInspector.h"

#include "Models/L10n.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Editor/BlurModePicker.h"
#include "Views/Common/InspectorToggle.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The title doubles as the accessible name, so code that changes one later has to change the
// other, as refresh() does for the sampling button. The expanding width lets a button fill the
// column or share a row.
StudioBorderedButton* button(const QString& key, QWidget* parent) {
    auto* b = new StudioBorderedButton(parent);
    b->setLabel(L10n::text(key));
    b->setAccessibleName(L10n::text(key));
    b->setLabelFont(StudioFonts::system(12));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Wrapping lets a long translation take more lines instead of forcing the column wider.
StudioLabel* label(const QString& text, double size, QWidget* parent) {
    auto* l = new StudioLabel(text, StudioTheme::Role::primaryText, StudioFonts::system(size), parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// The handlers keep references to the editor and the review rather than copies, so both must
// outlive this widget's use.
ChatReviewInspector::ChatReviewInspector(EditorViewModel& vm, ChatReview& review, QWidget* parent)
    : QWidget(parent), review_(review) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    scopeLine_ = label({}, 12.5, this);
    column->addWidget(scopeLine_);
    scanWhole_ = button(QStringLiteral("扫描整图"), this);
    connect(scanWhole_, &QAbstractButton::clicked, this, [&vm] { vm.startChatReview(true); });
    column->addWidget(scanWhole_);
    rescan_ = button(QStringLiteral("重新识别"), this);
    connect(rescan_, &QAbstractButton::clicked, this, [this] { review_.scan(true); });
    column->addWidget(rescan_);
    sample_ = button(QStringLiteral("查找相同项"), this);
    // One button both starts and cancels the search. From idle it begins sampling; while picking
    // or choosing a method it returns to idle, and refresh() swaps the title to match.
    connect(sample_, &QAbstractButton::clicked, this, [this] {
        if (review_.sampling().isIdle())
            review_.beginSampling();
        else
            review_.setSampling(ChatReviewSampling::idle());
    });
    column->addWidget(sample_);

    pickPrompt_ = label(L10n::text(QStringLiteral("点一个框，查找与它相同的头像或文字。")), 11, this);
    column->addWidget(pickPrompt_);
    // Both method buttons sit in their own widget, so one setVisible() call hides them together
    // with their row.
    methodRow_ = new QWidget(this);
    auto* methods = new QHBoxLayout(methodRow_);
    methods->setContentsMargins(0, 0, 0, 0);
    methods->setSpacing(8);
    byPattern_ = button(QStringLiteral("按图案查找"), methodRow_);
    byText_ = button(QStringLiteral("按文字查找"), methodRow_);
    connect(byPattern_, &QAbstractButton::clicked, this, [this] { review_.chooseMethod(true); });
    connect(byText_, &QAbstractButton::clicked, this, [this] { review_.chooseMethod(false); });
    methods->addWidget(byPattern_);
    methods->addWidget(byText_);
    column->addWidget(methodRow_);

    // Each switch is stored under its kind for refresh() and categorySwitch(). The latter uses
    // at(), which throws for a kind that got no switch here.
    for (const ChatIdentity kind : allCases<ChatIdentity>()) {
        auto* toggle = new InspectorToggle(L10n::text(rawValue(kind)), StudioFonts::system(12.5), this);
        connect(toggle, &QAbstractButton::clicked, this,
                [this, kind](bool on) { review_.setCategoryEnabled(kind, on); });
        switches_[kind] = toggle;
        column->addWidget(toggle);
    }
    modePicker_ = new BlurModePicker(this);
    connect(modePicker_, &BlurModePicker::modeChosen, this, [this](BlurEraseMode mode) { review_.setMode(mode); });
    column->addWidget(modePicker_);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    column->addWidget(progress_);
    noCandidates_ = label(L10n::text(QStringLiteral("未找到候选，请拖框补充。")), 12.5, this);
    column->addWidget(noCandidates_);
    pendingCount_ = label({}, 12.5, this);
    column->addWidget(pendingCount_);
    usageHint_ = label(L10n::text(QStringLiteral("点击虚线框确认，拖动可补框。移到已确认框右上角可移除。")), 11, this);
    column->addWidget(usageHint_);
    matchCount_ = label({}, 11, this);
    column->addWidget(matchCount_);

    connect(&review_, &ChatReview::changed, this, [this] { refresh(); });
    // The first call fills the labels created with empty text and sets the initial visibility,
    // since no changed signal has arrived yet.
    refresh();
}

void ChatReviewInspector::refresh() {
    const QImage& image = review_.image();
    // The scope counts as whole only if it starts at the origin and has the image's size. For a
    // 1000 by 800 image, (0, 0, 1000, 800) is whole and hides the scan button, while (0, 0, 1000,
    // 799) is a selection.
    const bool whole = review_.scope() == QRectF(0, 0, image.width(), image.height());
    scopeLine_->setText(L10n::text(whole ? QStringLiteral("扫描范围：整图") : QStringLiteral("扫描范围：当前选区")));
    scanWhole_->setVisible(!whole);

    const bool busy = review_.busy();
    const ChatReviewSampling& sampling = review_.sampling();
    const std::vector<ChatRegion> enabled = review_.enabledRegions();
    rescan_->setEnabled(!busy);
    const QString sampleKey = sampling.isIdle() ? QStringLiteral("查找相同项") : QStringLiteral("取消查找");
    sample_->setLabel(L10n::text(sampleKey));
    sample_->setAccessibleName(L10n::text(sampleKey));
    // Starting a search needs at least one enabled region to pick from. A search already under way
    // can be cancelled even if that list becomes empty, but nothing can be pressed while the
    // review is busy.
    sample_->setEnabled(!busy && !(sampling.isIdle() && enabled.empty()));
    pickPrompt_->setVisible(sampling.kind == ChatReviewSampling::Kind::picking);
    methodRow_->setVisible(sampling.kind == ChatReviewSampling::Kind::chooseMethod);

    // setChecked() does not emit clicked, so showing the state here does not call
    // setCategoryEnabled() again.
    for (const auto& [kind, toggle] : switches_) toggle->setChecked(review_.categories().contains(kind));
    modePicker_->setMode(review_.mode());

    progress_->setVisible(busy);
    // The cast drops the fraction: 0.5 shows as 50 and 0.999 as 99.
    progress_->setValue(int(review_.progress() * 100));
    // This looks at all regions, not just the enabled ones, so switching off every kind does not
    // claim that the scan found nothing.
    noCandidates_->setVisible(!busy && review_.regions().empty());
    const auto pending = std::ranges::count_if(enabled, [](const ChatRegion& r) { return r.pending; });
    pendingCount_->setText(L10n::text(QStringLiteral("待确认 %1$@ 处"), QString::number(pending)));
    usageHint_->setVisible(sampling.isIdle());
    matchCount_->setVisible(review_.matchCount().has_value());
    // No value means there is no result to report and the line stays hidden; a count of zero is a
    // result and is shown.
    if (const std::optional<int> count = review_.matchCount()) {
        matchCount_->setText(L10n::text(QStringLiteral("找到 %1$@ 个其他匹配项"), QString::number(*count)));
    }
}
