/*
 * Lays out round colour swatches and a custom-colour button in a grid that wraps with the
 * available width. A click only emits the colour; the selection moves once the owner passes it
 * back through setColor(). Swatches do not store whether they are chosen but compare with the
 * row's current colour whenever they paint, so every colour change has to repaint them.
 */
#include "Views/Editor/ColorPaletteRow.h"

#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioColorPanelButton.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioTheme.h"

#include <QLineF>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A cell may be a little wider than its swatch; the spare width is spread around it, while rows
// are exactly one swatch high.
constexpr int swatchSide = 20;
constexpr int minCell = 21;
constexpr int maxCell = 25;
constexpr int gap = 5;

// Asks isSelected_ during painting, so the owner must call update() when the answer may have
// changed. The callback has to stay valid as long as the swatch.
class Swatch : public StudioButton {
public:
    Swatch(const RGBAColor& color, std::function<bool()> isSelected, QWidget* parent)
        : StudioButton(parent), color_(color), isSelected_(std::move(isSelected)) {
        setFixedSize(swatchSide, swatchSide);
    }

protected:
    // Only the round face takes clicks, not the corners of its square.
    bool hitButton(const QPoint& pos) const override {
        // Measures from the middle of the pixel. In the 20 point square, (0, 0) is about 13.4 from
        // the centre and misses, while (10, 0) is about 9.5 away and hits.
        return QLineF(QPointF(pos) + QPointF(0.5, 0.5), QRectF(rect()).center()).length() <= swatchSide / 2.0;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by a point because the ring is stroked half outside the face.
        const QRectF face(1, 1, swatchSide - 2, swatchSide - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_.toQColor());
        painter.drawEllipse(face);
        const bool selected = isSelected_();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(selected ? StudioTheme::accent(this) : QColor::fromRgbF(1, 1, 1, 0.28f), selected ? 2.2 : 1));
        painter.drawEllipse(face);
    }

private:
    RGBAColor color_;
    std::function<bool()> isSelected_;
};

// Lays its children out in as many columns of 21 to 25 points as fit, leading-aligned.
class SwatchGrid : public QWidget {
public:
    using QWidget::QWidget;

    // Only records the cell; the caller creates it as a child of the grid. The layout is told
    // because one more cell can add a row.
    void add(QWidget* cell) {
        cells_.push_back(cell);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int columns = columnsFor(width);
        // Rounds up: 11 cells in 8 columns give (11 + 7) / 8 = 2 rows, which are 2 * 20 + 5 = 45
        // points high.
        const int rows = (int(cells_.size()) + columns - 1) / columns;
        return rows * swatchSide + std::max(rows - 1, 0) * gap;
    }
    QSize sizeHint() const override { return {8 * (maxCell + gap), heightForWidth(8 * (maxCell + gap))}; }
    QSize minimumSizeHint() const override { return {minCell, heightForWidth(minCell)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int columns = columnsFor(width());
        // Shares what the gaps leave, up to the maximum. At width 240 there are 9 columns of (240
        // - 40) / 9, about 22.2; at width 46 there is one column, held to 25.
        const double cell = std::min<double>(maxCell, (width() - (columns - 1) * gap) / double(columns));
        for (int i = 0; i < int(cells_.size()); ++i) {
            const int column = i % columns;
            const int row = i / columns;
            // Centres the swatch in its cell. In a grid narrower than a swatch this goes negative,
            // and the move below holds it at 0.
            const double x = column * (cell + gap) + (cell - cells_[i]->width()) / 2;
            cells_[i]->move(int(std::max(x, 0.0)), row * (swatchSide + gap));
        }
    }

private:
    // n cells need n * 21 + (n - 1) * 5 points, so adding one gap makes the width divisible by 26:
    // 240 gives 245 / 26 = 9. At least one column is returned, which also keeps the divisions by
    // it valid.
    static int columnsFor(int width) { return std::max(1, (width + gap) / (minCell + gap)); }
    std::vector<QWidget*> cells_;
};

}  // namespace

// The colours are copied, so the span need not outlive the call. The swatches refer to them by
// index, which requires colors_ to keep its order and size afterwards.
ColorPaletteRow::ColorPaletteRow(const QString& title, std::span<const RGBAColor> colors, QWidget* parent)
    : QWidget(parent), colors_(colors.begin(), colors.end()) {
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(new StudioSectionHeader(title, std::nullopt, this));
    auto* grid = new SwatchGrid(this);
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        auto* swatch = new Swatch(
            colors_[i], [this, i] { return colors_[i] == color_; }, grid);
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { emit colorChosen(colors_[i]); });
        swatches_.push_back(swatch);
        grid->add(swatch);
    }
    // The custom button has the swatches' size and is added last, so it takes the cell after the
    // final colour.
    colorButton_ = new StudioColorPanelButton(false, swatchSide, grid);
    colorButton_->setFixedSize(swatchSide, swatchSide);
    connect(colorButton_, &StudioColorPanelButton::colorEdited, this, &ColorPaletteRow::colorChosen);
    grid->add(colorButton_);
    column->addWidget(grid);
}

void ColorPaletteRow::setColor(const RGBAColor& color) {
    if (color_ == color) return;
    color_ = color;
    colorButton_->setColor(color);
    // Repaints them all, as the old choice has to lose its ring and the new one gain it. color_
    // must already be set, since the swatches read it when they paint.
    for (QAbstractButton* swatch : swatches_) swatch->update();
}

// No value means a colour outside the palette. If the palette holds duplicates, the first index is
// returned, although each equal swatch is drawn chosen.
std::optional<std::size_t> ColorPaletteRow::selectedIndex() const {
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        if (colors_[i] == color_) return i;
    }
    return std::nullopt;
}
