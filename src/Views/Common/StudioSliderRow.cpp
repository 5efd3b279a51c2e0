/*
 * Ties a number to a slider, a text label and an optional reset button. The user's drags pass
 * through writeFromSlider, which snaps the value, stores it and emits valueEdited, while setValue
 * and setRange change the state silently. Both ways end in refresh(), which derives the text and
 * the handle's position from value_ and the options.
 */
#include "Views/Common/StudioSliderRow.h"

#include "Models/L10n.h"
#include "Models/SliderValue.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

class ResetButton : public StudioButton {
public:
    explicit ResetButton(QWidget* parent) : StudioButton(parent) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolIcons::paint(painter, QRectF(3.5, 3.5, 11, 11), QStringLiteral("arrow.counterclockwise"),
                           StudioTheme::subtleText(this));
    }
};

}  // namespace

StudioSliderRow::StudioSliderRow(const QString& title, const Options& options, QWidget* parent)
    : QWidget(parent), options_(options) {
    // A reset value without an action writes that value as it is, neither snapped nor clamped.
    if (!options_.onReset && options_.resetValue) {
        const double resetValue = *options_.resetValue;
        options_.onReset = [this, resetValue] {
            value_ = resetValue;
            refresh();
            emit valueEdited(resetValue);
        };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->addWidget(new StudioLabel(title, StudioTheme::Role::subtleText, StudioFonts::system(12), this));
    row->addStretch();
    valueLabel_ =
        new StudioLabel(QString(), StudioTheme::Role::primaryText, StudioFonts::monospaced(11.5, QFont::Medium), this);
    row->addWidget(valueLabel_);
    if (options_.onReset) {
        reset_ = new ResetButton(this);
        InstantTooltip::attach(reset_, L10n::text(QStringLiteral("重置")));
        connect(reset_, &QAbstractButton::clicked, this, [this] { options_.onReset(); });
        row->addWidget(reset_);
    }
    column->addLayout(row);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, sliderResolution);
    slider_->setFocusPolicy(Qt::NoFocus);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (syncing_) return;
        // Maps the integer position onto the range: with limits 0 and 20, position 2500 of 10000
        // gives 5.
        writeFromSlider(options_.lower + (options_.upper - options_.lower) * position / double(sliderResolution));
    });
    column->addWidget(slider_);
    refresh();
}

QAbstractButton* StudioSliderRow::resetButton() const { return reset_; }

void StudioSliderRow::writeFromSlider(double raw) {
    const double next = SliderValue::snapped(raw, options_.step, options_.lower, options_.upper);
    // A drag passes many positions within one step, and this keeps them from emitting the same
    // value again.
    if (!SliderValue::differs(next, value_)) return;
    value_ = next;
    refresh();
    emit valueEdited(next);
}

// The value is stored as given; one outside the range still shows in the text, with the handle at
// the nearer end.
void StudioSliderRow::setValue(double value) {
    value_ = value;
    refresh();
}

void StudioSliderRow::setRange(double lower, double upper) {
    if (options_.lower == lower && options_.upper == upper) return;
    // value_ is not clamped to the new range, only the handle's place changes.
    options_.lower = lower;
    options_.upper = upper;
    refresh();
}

QString StudioSliderRow::valueText() const { return SliderValue::formatted(value_, options_.precision, options_.unit); }

void StudioSliderRow::refresh() {
    valueLabel_->setText(valueText());
    const double span = options_.upper - options_.lower;
    // An empty or inverted range has no usable fraction, so the handle rests at the left end
    // instead of dividing by zero.
    const double fraction = span > 0 ? std::clamp((value_ - options_.lower) / span, 0.0, 1.0) : 0.0;
    // Moving the handle emits valueChanged. Without this flag the position would be written back
    // as a value, replacing an unsnapped or out-of-range value_ with a snapped one.
    syncing_ = true;
    slider_->setValue(int(std::round(fraction * sliderResolution)));
    syncing_ = false;
}
