/*
 * Pairs a caption with a line edit and converts between text and number in the locale the edit
 * passes in. Numbers come in through setValue(), which stores them and notifies the field; typed
 * text goes out through parse() to onCommit_. A commit leaves value_ alone: only setValue()
 * changes it.
 */
#include "Views/Common/PixelField.h"

#include "Views/Common/CommittingField.h"

#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A caption that shrinks to 85 % of its size before it elides.
class ShrinkingCaption : public StudioLabel {
public:
    ShrinkingCaption(const QString& text, QWidget* parent)
        : StudioLabel(text, StudioTheme::Role::subtleText, StudioFonts::system(11), parent), full_(text) {
        // With this minimum and the Ignored policy the caption never widens the column; fit()
        // adapts the text to the width it gets.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Measured at the full font size, so a shrunken caption does not shift the field below.
        setFixedHeight(QFontMetrics(font()).height());
    }

    void setFullText(const QString& text) {
        if (full_ == text) return;
        full_ = text;
        fit();
    }
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        StudioLabel::resizeEvent(event);
        fit();
    }

private:
    // Starts from the full size each time, so the caption grows back when there is room. At a
    // width of 90, a text 100 wide is scaled by 0.9; one 200 wide would need 0.45, is held at 0.85
    // and then elided.
    void fit() {
        if (width() <= 0) {
            setText(full_);
            return;
        }
        QFont font = StudioFonts::system(11);
        const double natural = QFontMetricsF(font).horizontalAdvance(full_);
        if (natural > width()) font.setPointSizeF(font.pointSizeF() * std::max(0.85, width() / natural));
        setFont(font);
        setText(QFontMetrics(font).elidedText(full_, Qt::ElideRight, width()));
    }

    // The caption uncut. The label's own text may be elided, so label() reads this one.
    QString full_;
};

}  // namespace

void PixelField::setFieldTitle(const QString& title) {
    field_->setAccessibleName(title);
    field_->setPlaceholderText(title);
}

PixelField::PixelField(const QString& label, std::function<void(int)> onCommit, QWidget* parent)
    : QWidget(parent), onCommit_(std::move(onCommit)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    caption_ = new ShrinkingCaption(label, this);
    column->addWidget(caption_);
    field_ = new CommittingField(
        [this](const QString& text, const QLocale& locale) {
        if (const std::optional<int> value = parse(text, locale)) onCommit_(*value);
        },
        [this](const QLocale& locale) { return format(value_, locale); }, this);
    field_->setAccessibleName(label);
    field_->setFont(StudioFonts::monospaced(12));
    field_->setMinimumWidth(40);
    column->addWidget(field_);
    field_->valueChanged();
}

QString PixelField::format(int value, const QLocale& locale) {
    QLocale plain = locale;
    // Added to a copy, which keeps the locale's digits and its other options.
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value);
}

std::optional<int> PixelField::parse(const QString& text, const QLocale& locale) {
    bool ok = false;
    // Empty text and numbers beyond the range of int also clear ok, and so give no value.
    const int value = locale.toInt(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

void PixelField::setLabel(const QString& label) {
    // The header knows only StudioLabel, since ShrinkingCaption is local to this file; the
    // constructor creates caption_ as one, so the cast holds.
    static_cast<ShrinkingCaption*>(caption_)->setFullText(label);
    // Replaces a name given by setFieldTitle(): the later call wins.
    field_->setAccessibleName(label);
}

QString PixelField::label() const { return static_cast<ShrinkingCaption*>(caption_)->fullText(); }

QLineEdit* PixelField::field() const { return field_; }

void PixelField::setValue(int value) {
    value_ = value;
    field_->valueChanged();
}
