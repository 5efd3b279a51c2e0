/*
 * Lets the user pick a colour from fixed swatches or from one colour dialog that all colour
 * buttons share. A click on a colour button hands its colour and a callback to the coordinator,
 * which passes each change in the dialog to the latest callback. The button then adjusts the
 * alpha, stores the colour and emits colorEdited. The row receives that signal, or a swatch click,
 * in write, which updates its own state before emitting in turn. In both widgets setColor stays
 * silent, so owners can push a colour in without getting it back as an edit.
 */
#include "Views/Common/StudioColorControls.h"

#include "Engine/CheckerboardTile.h"
#include "Models/L10n.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioRows.h"
#include "Views/Common/StudioTheme.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

// Created on first use and never deleted, so the reference stays valid even while other static
// objects are destroyed at exit.
StudioColorPanelCoordinator& StudioColorPanelCoordinator::shared() {
    static StudioColorPanelCoordinator* instance = new StudioColorPanelCoordinator;  // whole run
    return *instance;
}

QColor StudioColorPanelCoordinator::startingColor(const RGBAColor& initial, bool supportsOpacity) {
    // Only a fully transparent colour without opacity support is replaced; alpha 0.5 without
    // opacity still starts from its own colour.
    if (initial.alpha != 0 || supportsOpacity) return initial.toQColor();
    return Qt::white;
}

void StudioColorPanelCoordinator::present(const RGBAColor& initial, bool supportsOpacity,
                                          std::function<void(const RGBAColor&)> onChange) {
    // The QPointer turns null if the dialog is deleted elsewhere, and the next call then builds
    // and connects a new one.
    if (!dialog_) {
        dialog_ = new QColorDialog;
        // Closing only hides the dialog, so its options and its connection serve the next swatch
        // too.
        dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
        // There is nothing to confirm or cancel, because each change is delivered as it happens.
        dialog_->setOption(QColorDialog::NoButtons, true);
        connect(dialog_, &QColorDialog::currentColorChanged, this, &StudioColorPanelCoordinator::colorDidChange);
    }
    // Dropped first: setting the dialog's colour below must not reach any swatch.
    activeCallback_ = nullptr;
    dialog_->setOption(QColorDialog::ShowAlphaChannel, supportsOpacity);
    dialog_->setCurrentColor(startingColor(initial, supportsOpacity));
    activeCallback_ = std::move(onChange);
    dialog_->show();
    dialog_->raise();
}

void StudioColorPanelCoordinator::colorDidChange(const QColor& color) {
    // Empty until present has finished setting the starting colour, so that change ends here.
    if (activeCallback_) activeCallback_(RGBAColor::fromQColor(color));
}

StudioColorPanelButton::StudioColorPanelButton(bool supportsOpacity, double size, QWidget* parent)
    : StudioButton(parent), supportsOpacity_(supportsOpacity), size_(size) {
    InstantTooltip::attach(this, L10n::text(QStringLiteral("自定义颜色")));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The coordinator keeps this callback until the next present call, which may be after the
        // button is gone; the guard turns it into a no-op then.
        StudioColorPanelCoordinator::shared().present(color_, supportsOpacity_, [this, guard = QPointer(this)](const RGBAColor& c) {
            if (!guard) return;
            const RGBAColor next = written(c, supportsOpacity_);
            // Stored before the signal, so a listener that calls color() already reads the new
            // value.
            setColor(next);
            emit colorEdited(next);
        });
    });
}

RGBAColor StudioColorPanelButton::written(const RGBAColor& received, bool supportsOpacity) {
    // Without opacity the result is opaque whatever arrives: a received alpha of 0.4 becomes 1.0.
    return {received.red, received.green, received.blue, supportsOpacity ? received.alpha : 1.0};
}

void StudioColorPanelButton::setColor(const RGBAColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

QSize StudioColorPanelButton::sizeHint() const {
    // Rounded up so that a fractional size still fits: 22.5 asks for 23 by 23.
    const int side = int(std::ceil(size_));
    return {side, side};
}

QColor StudioColorPanelButton::innerFill() const {
    // An almost invisible colour, alpha 0.01 or less, shows the card background instead, so the
    // centre does not let the rainbow disc through.
    return color_.alpha > 0.01 ? color_.toQColor() : StudioTheme::cardBackground(this);
}

void StudioColorPanelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset keeps the outline inside: at size 22 the box runs from 0.5 to 21.5 and
    // the 1-wide pen covers 0 to 22.
    const QRectF box(0.5, 0.5, size_ - 1, size_ - 1);
    QConicalGradient rainbow(box.center(), 0);
    const QColor stops[] = {Qt::red, QColor(255, 149, 0), Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(175, 82, 222)};
    for (int i = 0; i < 7; ++i) rainbow.setColorAt(i / 7.0, stops[i]);
    // The seven stops end at 6/7; repeating red at 1 lets the last colour blend back into the
    // first without a hard seam.
    rainbow.setColorAt(1, Qt::red);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawEllipse(box);
    painter.setBrush(innerFill());
    // Painted over the full disc, which leaves a rainbow ring 3 wide around the centre.
    painter.drawEllipse(box.adjusted(3, 3, -3, -3));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.26), 1));
    painter.drawEllipse(box);
}

namespace {

// One fixed swatch of the background row.
class PresetSwatch : public StudioButton {
public:
    // Selection is not stored here: the callback is asked at each paint, so the owner must call
    // update() when the selection changes.
    PresetSwatch(const RGBAColor& color, std::function<bool()> isSelected, QWidget* parent)
        : StudioButton(parent), color_(color), isSelected_(std::move(isSelected)) {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0.5, 0.5, 23, 23), 6, 6);
        // The restore below removes both the clip and the changed render hint, so the border is
        // stroked unclipped.
        painter.save();
        painter.setClipPath(shape);
        if (color_.alpha != 0) {
            painter.fillRect(rect(), color_.toQColor());
        } else {
            // Smoothing is off so the checker squares keep hard edges.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.fillRect(rect(), QBrush(CheckerboardTile::image(CheckerboardTile::side(5))));
        }
        painter.restore();
        const bool selected = isSelected_();
        painter.setPen(QPen(selected ? StudioTheme::accent(this) : StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.22),
                            selected ? 2 : 1));
        painter.drawPath(shape);
    }

private:
    RGBAColor color_;
    std::function<bool()> isSelected_;
};

}  // namespace

std::vector<BackgroundColorPickerRow::Preset> BackgroundColorPickerRow::presets(bool includeTransparent) {
    std::vector<Preset> list;
    // This shifts the indices: white is preset 1 with the transparent entry and preset 0 without
    // it.
    if (includeTransparent) list.push_back({L10n::text(QStringLiteral("透明")), RGBAColor::transparent()});
    list.push_back({L10n::text(QStringLiteral("白色")), RGBAColor::white()});
    list.push_back({L10n::text(QStringLiteral("浅灰")), RGBAColor::lightGray()});
    list.push_back({L10n::text(QStringLiteral("深灰")), RGBAColor::darkGray()});
    list.push_back({L10n::text(QStringLiteral("黑色")), RGBAColor::black()});
    return list;
}

BackgroundColorPickerRow::BackgroundColorPickerRow(const QString& title, bool includeTransparent, QWidget* parent)
    : QWidget(parent), presets_(presets(includeTransparent)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new StudioSectionHeader(title, std::nullopt, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        // Capturing the index is sound because presets_ is filled before this loop and not changed
        // afterwards.
        auto* swatch = new PresetSwatch(presets_[i].color, [this, i] { return selectedPreset() == i; }, this);
        InstantTooltip::attach(swatch, presets_[i].label);
        swatch->setAccessibleName(presets_[i].label);
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { write(presets_[i].color); });
        presetButtons_.push_back(swatch);
        row->addWidget(swatch);
    }
    // The same flag decides both whether a transparent swatch exists and whether the dialog offers
    // alpha.
    colorButton_ = new StudioColorPanelButton(includeTransparent, 24, this);
    connect(colorButton_, &StudioColorPanelButton::colorEdited, this, &BackgroundColorPickerRow::write);
    row->addWidget(colorButton_);
    row->addStretch();
    column->addLayout(row);
    colorButton_->setColor(color_);
}

// Returns nothing for a custom colour, and then no swatch is drawn as selected.
std::optional<std::size_t> BackgroundColorPickerRow::selectedPreset() const {
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        if (presets_[i].color == color_) return i;
    }
    return std::nullopt;
}

void BackgroundColorPickerRow::setColor(const RGBAColor& color) {
    color_ = color;
    colorButton_->setColor(color);
    // All swatches repaint, since both the one losing the selection and the one gaining it look
    // different.
    for (QAbstractButton* button : presetButtons_) button->update();
}

void BackgroundColorPickerRow::write(const RGBAColor& color) {
    // If the edit came from the colour button, that button already holds this colour and its
    // setColor returns early.
    setColor(color);
    emit colorEdited(color);
}
