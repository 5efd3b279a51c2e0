/*
 * A check box whose title lives in a child label beside the indicator, because the label can wrap.
 * indent() is the shared measure: both the height reported to the layout and the label's geometry
 * subtract it, so they agree on where the lines break.
 */
#include "Views/Common/InspectorToggle.h"

#include "Views/Common/StudioLabel.h"

#include <QStyle>

InspectorToggle::InspectorToggle(const QString& title, const QFont& font, QWidget* parent) : QCheckBox(parent) {
    // The check box's own text stays empty, so its accessible name is given separately.
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    label_ = new StudioLabel(title, StudioTheme::Role::primaryText, font, this);
    label_->setWordWrap(true);
    // Clicks on the title fall through to the check box, whose hitButton() accepts them.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString InspectorToggle::title() const { return label_->text(); }

int InspectorToggle::indent() const {
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

int InspectorToggle::heightForWidth(int width) const {
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // The text width is kept at 1 or more, even in a row narrower than the indent.
    return std::max(indicator, label_->heightForWidth(std::max(1, width - indent())));
}

QSize InspectorToggle::sizeHint() const {
    const int width = indent() + label_->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize InspectorToggle::minimumSizeHint() const { return {indent() + 40, heightForWidth(indent() + 40)}; }

void InspectorToggle::resizeEvent(QResizeEvent* event) {
    QCheckBox::resizeEvent(event);
    const int textWidth = std::max(1, width() - indent());
    const int textHeight = label_->heightForWidth(textWidth);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    // One line sits level with the indicator; more lines start at the top.
    const int top = textHeight < indicator ? (indicator - textHeight) / 2 : 0;
    // With an indicator 18 high, a text of 14 starts at 2, and a text of 18 or more at 0.
    label_->setGeometry(indent(), top, textWidth, textHeight);
}
