/*
 * Builds the swatch row and keeps one current colour that the swatches and the colour button both
 * reflect. Swatches hold no selection of their own: each asks the row through a callback while
 * painting. A click on a swatch or an edit in the colour button goes through write(), which stores
 * the colour, refreshes the controls and then emits colorEdited.
 */
#include "Views/Common/BackgroundColorPickerRow.h"

#include "Engine/CheckerboardTile.h"
#include "Models/L10n.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioColorPanelButton.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace {

// One fixed swatch of the background row.
class PresetSwatch : public StudioButton {
public:
    PresetSwatch(const RGBAColor& color, std::function<bool()> isSelected, QWidget* parent)
        : StudioButton(parent), color_(color), isSelected_(std::move(isSelected)) {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset centres a one-pixel outline in the outermost pixels: the edge at
        // 0.5 is covered from 0 to 1.
        shape.addRoundedRect(QRectF(0.5, 0.5, 23, 23), 6, 6);
        painter.save();
        painter.setClipPath(shape);
        // A fully transparent colour would paint nothing, so the checkerboard stands for it.
        if (color_.alpha != 0) {
            painter.fillRect(rect(), color_.toQColor());
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.fillRect(rect(), QBrush(CheckerboardTile::image(CheckerboardTile::side(5))));
        }
        // Lifts the clip before the outline is drawn; otherwise the outer half of the line would
        // be cut away.
        painter.restore();
        const bool selected = isSelected_();
        painter.setPen(
            QPen(selected ? StudioTheme::accent(this) : StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.22),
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
    // This entry shifts the indices after it: white is 1 with it and 0 without it.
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
        // The index is captured by value and compared at paint time, so a swatch needs only a
        // repaint to show a changed selection.
        auto* swatch = new PresetSwatch(
            presets_[i].color, [this, i] { return selectedPreset() == i; }, this);
        InstantTooltip::attach(swatch, presets_[i].label);
        swatch->setAccessibleName(presets_[i].label);
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { write(presets_[i].color); });
        presetButtons_.push_back(swatch);
        row->addWidget(swatch);
    }
    colorButton_ = new StudioColorPanelButton(includeTransparent, 24, this);
    connect(colorButton_, &StudioColorPanelButton::colorEdited, this, &BackgroundColorPickerRow::write);
    row->addWidget(colorButton_);
    row->addStretch();
    column->addLayout(row);
    // Gives the button the row's starting colour, white, before any caller has set one.
    colorButton_->setColor(color_);
}

std::optional<std::size_t> BackgroundColorPickerRow::selectedPreset() const {
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        if (presets_[i].color == color_) return i;
    }
    // A custom colour matches no preset, so no swatch gets the accent outline.
    return std::nullopt;
}

void BackgroundColorPickerRow::setColor(const RGBAColor& color) {
    color_ = color;
    colorButton_->setColor(color);
    // Every swatch is repainted, since both the one losing the selection and the one gaining it
    // change.
    for (QAbstractButton* button : presetButtons_) button->update();
}

void BackgroundColorPickerRow::write(const RGBAColor& color) {
    // Stored before the signal goes out, so a listener that reads color() already gets the new
    // value.
    setColor(color);
    emit colorEdited(color);
}
