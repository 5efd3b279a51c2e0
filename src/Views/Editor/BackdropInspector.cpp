/*
 * Builds the backdrop settings panel and keeps it in step with the view model's BackdropConfig.
 * The constructor creates the rows once; an edit runs a small lambda through write(), or goes
 * straight to the view model for the picture and the random gradient. Handlers leave the other
 * widgets alone: refresh() runs when the view model reports a document change, and sets values and
 * visibility from the current backdrop. Building and refreshing both index into sliderRowKinds(),
 * styleChoices and the preset list, so a change of order in one of them must fit both sides.
 */
#include "Views/Editor/BackdropInspector.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/ImageFilePanels.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/SelectableTile.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioColorPanelButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/ChoiceChip.h"
#include "Views/Editor/InspectorParts.h"
#include "Views/Editor/SegmentedChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

constexpr double tileHeight = 30;
constexpr double tileMinWidth = 35;
constexpr double tileSpacing = 6;

// A built-in gradient from its start at the top left to its end at the bottom right; the preset's
// angle plays no part in the tile.
class PresetTile : public SelectableTile {
public:
    PresetTile(const BackdropGradientPreset& preset, QWidget* parent) : SelectableTile(parent), preset_(preset) {
        setAccessibleName(preset.name);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so the 2 px selection stroke reaches 1 px outwards;
        // the 1 px inset keeps it from being clipped at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 7, 7);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, preset_.start.toQColor());
        fill.setColorAt(1, preset_.end.toQColor());
        painter.fillPath(shape, fill);
        painter.setPen(isSelected() ? QPen(Qt::white, 2) : QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
        painter.drawPath(shape);
    }

private:
    BackdropGradientPreset preset_;
};

// "…" on a card tile, outlined in the accent while the custom gradient is the style.
class CustomTile : public SelectableTile {
public:
    explicit CustomTile(QWidget* parent) : SelectableTile(parent) {
        setAccessibleName(L10n::text(QStringLiteral("自定义渐变")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a pixel of inset puts the 1 px outline exactly on the widget's outermost pixels,
        // where it draws crisply.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.fillPath(shape, StudioTheme::cardBackground(this));
        painter.setPen(QPen(isSelected() ? StudioTheme::accent(this) : StudioTheme::border(this), 1));
        painter.drawPath(shape);
        painter.setPen(StudioTheme::primaryText(this));
        painter.setFont(StudioFonts::system(13));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("…"));
    }
};

// As many columns of at least 35 points as fit the width, sharing it equally.
class TileGrid : public QWidget {
public:
    explicit TileGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Does not reparent: the tile must already be a child of this grid, because resizeEvent()
    // places it in the grid's coordinates. The geometry update is needed since one more tile can
    // add a row and so change heightForWidth().
    void add(QWidget* tile) {
        tiles_.push_back(tile);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounds the row count up and puts spacing only between rows. At width 240 there are 6
    // columns, so 13 tiles take (13 + 5) / 6 = 3 rows and 3 × 30 + 2 × 6 = 102 px. Without tiles
    // the height is 0.
    int heightForWidth(int width) const override {
        const int rows = int((tiles_.size() + columns(width) - 1) / columns(width));
        return int(std::ceil(rows * tileHeight + std::max(0, rows - 1) * tileSpacing));
    }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {int(tileMinWidth), heightForWidth(int(tileMinWidth))}; }

protected:
    // Places the tiles row by row. Cells are computed as fractions and rounded only when placed,
    // so rounding errors do not add up across a row. At width 250 the 6 cells are 36.67 wide and
    // the second tile starts at 42.67, rounded to 43.
    void resizeEvent(QResizeEvent*) override {
        const std::size_t count = columns(width());
        const double cell = (width() - (count - 1) * tileSpacing) / double(count);
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            const double x = (i % count) * (cell + tileSpacing);
            const double y = (i / count) * (tileHeight + tileSpacing);
            tiles_[i]->setGeometry(QRectF(x, y, cell, tileHeight).toRect());
        }
    }

private:
    // Each column needs its own width plus one gap, except the last; adding one gap to the width
    // makes up for that. Width 240 gives 246 / 41 = 6 columns, 239 gives 5. The floor of 1 keeps
    // narrow widths from causing a division by zero in the callers.
    std::size_t columns(int width) const {
        return std::max<std::size_t>(1, std::size_t((width + tileSpacing) / (tileMinWidth + tileSpacing)));
    }
    std::vector<QWidget*> tiles_;
};

// The picture button: its title cut in the middle when the row is too narrow.
class PictureButton : public StudioBorderedButton {
public:
    explicit PictureButton(QWidget* parent) : StudioBorderedButton(parent) {
        setSymbol(QStringLiteral("photo.badge.plus"));
        // The horizontal size hint is ignored, so a long file name cannot widen the pane; fit()
        // shortens the label to the width the layout grants.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setTitle(const QString& title) {
        title_ = title;
        setAccessibleName(title);
        fit();
    }
    QString title() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        StudioBorderedButton::resizeEvent(event);
        fit();
    }

private:
    // Always starts from the full title_, so the text cut by a narrow width comes back when the
    // button widens. 40 px of the width are kept free of text: a 240 px button leaves 200 px for
    // the title. The lower bound of 24 covers widths below 64, including those before the first
    // layout.
    void fit() {
        const int room = std::max(24, width() - 40);
        setLabel(QFontMetrics(StudioFonts::system(11.5, QFont::Medium)).elidedText(title_, Qt::ElideMiddle, room));
    }
    QString title_;
};

// One slider row. The upper bound and step are in shown units, while resetValue is in the units of
// the stored field: the shadow resets to 0.55, which the row shows as 55%.
struct SliderRowKind {
    const char* title;
    double upper;
    double step;
    const char* unit;
    double resetValue;
    double BackdropConfig::*field;
    double scale;  // shown = field × scale
};

// The order must match BackdropInspector::Slider, which indexes the sliders built from this table.
// The angle has to stay last, because the constructor puts the first four rows in the main column
// and the angle in the custom gradient editor.
const std::array<SliderRowKind, 5>& sliderRowKinds() {
    static const std::array<SliderRowKind, 5> kinds{{
        {"外留白 (Padding)", 260, 4, " px", 64, &BackdropConfig::padding, 1},
        {"内图圆角", 48, 2, " px", 14, &BackdropConfig::innerCornerRadius, 1},
        {"外框圆角", 48, 2, " px", 0, &BackdropConfig::outerCornerRadius, 1},
        {"柔和投影", 100, 5, "%", 0.55, &BackdropConfig::shadowStrength, 100},
        {"渐变角度", 360, 5, "°", 135, &BackdropConfig::gradientAngle, 1},
    }};
    return kinds;
}

// The style kinds in the order of the segments of style_. The custom gradient has no segment of
// its own; refresh() shows it under the gradient segment.
constexpr std::array styleChoices{BackdropStyleKind::presetGradient, BackdropStyleKind::solid,
                                  BackdropStyleKind::image};

StudioLabel* caption(const QString& key, QWidget* parent) {
    return new StudioLabel(L10n::text(key), StudioTheme::Role::subtleText, StudioFonts::system(11.5), parent);
}

StudioBorderedButton* smallButton(const QString& key, QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabel(L10n::text(key));
    button->setAccessibleName(button->label());
    // Half of a narrow pane may be less than the title needs: the title is cut, the pane keeps its width.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

// Takes a button created without a parent and hands it to the new group, which then owns it.
QWidget* colourGroup(const QString& key, StudioColorPanelButton* button, QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(caption(key, group));
    button->setParent(group);
    row->addWidget(button);
    return group;
}

}  // namespace

QString BackdropInspector::pictureTitle(const BackdropConfig& backdrop) {
    if (!backdrop.backgroundImageURL) return L10n::text(QStringLiteral("选择自定义背景图片…"));
    return QFileInfo(backdrop.backgroundImageURL->path()).fileName();
}

// The default chooser opens the file panel and turns the first chosen path into a local file URL;
// an empty list means that nothing was chosen. setImageChooser() can replace it later, since the
// click handler reads chooseImage_ at the time of the click.
BackdropInspector::BackdropInspector(EditorViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(vm), chooseImage_([](QWidget* owner) -> std::optional<QUrl> {
          const QStringList chosen =
              ImageFilePanels::openImagePanel(false, L10n::text(QStringLiteral("选择背景图片")), owner);
          if (chosen.isEmpty()) return std::nullopt;
          return QUrl::fromLocalFile(chosen.front());
      }) {
    QVBoxLayout* column = InspectorParts::column(this);

    auto* header = new QHBoxLayout;
    header->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("背景包装 (K)")), std::nullopt, this), 1);
    enabled_ = new QCheckBox(this);
    enabled_->setAccessibleName(L10n::text(QStringLiteral("背景包装 (K)")));
    enabled_->setFocusPolicy(Qt::NoFocus);
    // The toggled signal fires for changes made in code as well as by the user, so refresh() must
    // show the state without raising it, or displaying the backdrop would write to the document.
    connect(enabled_, &QCheckBox::toggled, this,
            [this](bool on) { write([on](BackdropConfig& b) { b.isEnabled = on; }); });
    header->addWidget(enabled_);
    column->addLayout(header);

    offHint_ = InspectorParts::hint(
        L10n::text(
            QStringLiteral("开启后可为截图添加渐变/图片背景、外留白、圆角和柔和投影，且标注可自由延伸到外侧留白区。")),
        11.5, this);
    column->addWidget(offHint_);

    on_ = new QWidget(this);
    QVBoxLayout* rows = InspectorParts::column(on_);
    auto* aspectColumn = new QVBoxLayout;
    aspectColumn->setSpacing(6);
    aspectColumn->addWidget(caption(QStringLiteral("画布比例"), on_));
    aspect_ = new QComboBox(on_);
    aspect_->setAccessibleName(L10n::text(QStringLiteral("比例")));
    for (const BackdropAspectPreset preset : allCases<BackdropAspectPreset>()) {
        aspect_->addItem(L10n::text(rawValue(preset)), int(preset));
    }
    // activated is emitted for a user's choice only, so the index set in refresh() does not come
    // back here as an edit. The enum value travels as the item's data, which makes the handler
    // independent of item positions.
    connect(aspect_, &QComboBox::activated, this, [this] {
        const auto chosen = BackdropAspectPreset(aspect_->currentData().toInt());
        write([chosen](BackdropConfig& b) { b.aspectPreset = chosen; });
    });
    aspectColumn->addWidget(aspect_, 0, Qt::AlignLeft);
    rows->addLayout(aspectColumn);

    for (const SliderRowKind& kind : sliderRowKinds()) {
        StudioSliderRow::Options options;
        options.upper = kind.upper;
        options.step = kind.step;
        options.unit = QString::fromUtf8(kind.unit);
        const double reset = kind.resetValue;
        const auto field = kind.field;
        // A reset is a step of its own even when the value already is the default.
        options.onReset = [this, field, reset] { write([field, reset](BackdropConfig& b) { b.*field = reset; }); };
        auto* row = new StudioSliderRow(L10n::text(QString::fromUtf8(kind.title)), options, on_);
        // Converts the shown value back to the stored one: 55 on the shadow row is written as 55 /
        // 100 = 0.55. refresh() multiplies by the same scale.
        connect(row, &StudioSliderRow::valueEdited, this, [this, field, scale = kind.scale](double v) {
            write([field, value = v / scale](BackdropConfig& b) { b.*field = value; });
        });
        sliders_.push_back(row);
    }
    // Only the padding, the two corner rows and the shadow go here; the angle row is placed in the
    // custom editor below.
    for (std::size_t i = 0; i < 4; ++i) rows->addWidget(sliders_[i]);
    rows->addWidget(new StudioDivider(on_));

    style_ = new SegmentedChoice({L10n::text(QStringLiteral("渐变")), L10n::text(QStringLiteral("纯色")),
                                  L10n::text(QStringLiteral("image.generic"))},
                                 on_);
    style_->setAccessibleName(L10n::text(QStringLiteral("背景类型")));
    connect(style_, &SegmentedChoice::chosen, this, [this](int index) {
        const BackdropStyleKind kind = styleChoices[std::size_t(index)];
        write([kind](BackdropConfig& b) { b.selectStyle(kind); });
    });
    rows->addWidget(style_);

    gradient_ = new QWidget(on_);
    QVBoxLayout* gradientColumn = InspectorParts::column(gradient_);
    auto* grid = new TileGrid(gradient_);
    for (const BackdropGradientPreset& preset : BackdropGradientPreset::all()) {
        auto* tile = new PresetTile(preset, grid);
        InstantTooltip::attach(tile, preset.name);
        // The handler keeps its own copy of the preset. The inner lambda refers to that copy, so
        // the mutation has to run before write() returns.
        connect(tile, &QAbstractButton::clicked, this,
                [this, preset] { write([&preset](BackdropConfig& b) { b.applyPreset(preset); }); });
        grid->add(tile);
        // Kept in the order of BackdropGradientPreset::all(), because refresh() compares tile i
        // with preset i. The custom tile shares the grid but stays out of this list.
        tiles_.push_back(tile);
    }
    customTile_ = new CustomTile(grid);
    connect(customTile_, &QAbstractButton::clicked, this, [this] {
        write([](BackdropConfig& b) {
            // Brings back the saved custom gradient only when coming from another style. If the
            // custom gradient is already active, a second click must not overwrite the current
            // colours and angle with the saved ones. With nothing saved, the gradient fields keep
            // their values and become the starting point.
            if (b.styleKind != BackdropStyleKind::customGradient && b.savedCustom) {
                b.gradientStart = b.savedCustom->start;
                b.gradientEnd = b.savedCustom->end;
                b.gradientAngle = b.savedCustom->angle;
            }
            b.styleKind = BackdropStyleKind::customGradient;
        });
    });
    grid->add(customTile_);
    gradientColumn->addWidget(grid);

    customEditor_ = new QWidget(gradient_);
    QVBoxLayout* customColumn = InspectorParts::column(customEditor_);
    auto* colours = new QHBoxLayout;
    colours->setSpacing(12);
    // Created without parents; colourGroup() gives each button to its group.
    start_ = new StudioColorPanelButton(false, 22);
    end_ = new StudioColorPanelButton(false, 22);
    connect(start_, &StudioColorPanelButton::colorEdited, this,
            [this](const RGBAColor& c) { write([c](BackdropConfig& b) { b.gradientStart = c; }); });
    connect(end_, &StudioColorPanelButton::colorEdited, this,
            [this](const RGBAColor& c) { write([c](BackdropConfig& b) { b.gradientEnd = c; }); });
    colours->addWidget(colourGroup(QStringLiteral("起点"), start_, customEditor_));
    colours->addWidget(colourGroup(QStringLiteral("终点"), end_, customEditor_));
    colours->addStretch();
    customColumn->addLayout(colours);
    // This row was created under on_ like the other sliders. It moves into the custom editor so
    // that it shows and hides with it.
    customColumn->addWidget(sliders_[std::size_t(Slider::angle)]);
    sliders_[std::size_t(Slider::angle)]->setParent(customEditor_);
    gradientColumn->addWidget(customEditor_);
    rows->addWidget(gradient_);

    solid_ = new BackgroundColorPickerRow(L10n::text(QStringLiteral("纯色背景")), true, on_);
    connect(solid_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& c) { write([c](BackdropConfig& b) { b.solidColor = c; }); });
    rows->addWidget(solid_);

    picture_ = new PictureButton(on_);
    // The chooser's result is passed on even when it is empty, so the view model is the one that
    // handles a cancelled choice.
    connect(picture_, &QAbstractButton::clicked, this, [this] { vm_.pickBackdropImage(chooseImage_(this)); });
    rows->addWidget(picture_);

    gradientActions_ = new QWidget(on_);
    auto* actions = new QHBoxLayout(gradientActions_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    reverse_ = smallButton(QStringLiteral("反转渐变"), gradientActions_);
    random_ = smallButton(QStringLiteral("随机渐变"), gradientActions_);
    connect(reverse_, &QAbstractButton::clicked, this,
            [this] { write([](BackdropConfig& b) { b.reverseGradient(); }); });
    connect(random_, &QAbstractButton::clicked, this, [this] { vm_.randomizeBackdropGradient(); });
    actions->addWidget(reverse_, 1);
    actions->addWidget(random_, 1);
    rows->addWidget(gradientActions_);
    column->addWidget(on_);

    // Other fields of the view model do not affect this panel, so their changes skip the refresh.
    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        if (field == EditorViewModel::Field::document) refresh();
    });
    // Sets the initial state. It must come after all widgets exist, because refresh() uses them
    // without null checks.
    refresh();
}

// The index is not checked and must be below presetTiles().size(). The cast holds because only
// PresetTile objects are added to tiles_.
bool BackdropInspector::isPresetTileSelected(std::size_t index) const {
    return static_cast<PresetTile*>(tiles_[index])->isSelected();
}

bool BackdropInspector::isCustomTileHighlighted() const { return static_cast<CustomTile*>(customTile_)->isSelected(); }

void BackdropInspector::write(const std::function<void(BackdropConfig&)>& mutate) { vm_.updateBackdrop(true, mutate); }

// Copies the view model's backdrop into the widgets, hidden ones included, so a section already
// has current values when it appears.
void BackdropInspector::refresh() {
    const BackdropConfig backdrop = vm_.backdrop();
    InspectorParts::show(enabled_, backdrop.isEnabled);
    offHint_->setVisible(!backdrop.isEnabled);
    on_->setVisible(backdrop.isEnabled);
    {
        const QSignalBlocker blocker(aspect_);
        aspect_->setCurrentIndex(aspect_->findData(int(backdrop.aspectPreset)));
    }
    for (std::size_t i = 0; i < sliders_.size(); ++i) {
        const SliderRowKind& kind = sliderRowKinds()[i];
        sliders_[i]->setValue(backdrop.*kind.field * kind.scale);
    }
    // The switch has a single gradient segment, so a custom gradient is looked up as a preset one
    // and selects index 0; solid gives 1 and a picture 2.
    const BackdropStyleKind shown = backdrop.styleKind == BackdropStyleKind::customGradient
                                        ? BackdropStyleKind::presetGradient
                                        : backdrop.styleKind;
    style_->setSelectedIndex(int(std::find(styleChoices.begin(), styleChoices.end(), shown) - styleChoices.begin()));
    const bool gradient = backdrop.styleKind == BackdropStyleKind::presetGradient ||
                          backdrop.styleKind == BackdropStyleKind::customGradient;
    const bool custom = backdrop.styleKind == BackdropStyleKind::customGradient;
    gradient_->setVisible(gradient);
    gradientActions_->setVisible(gradient);
    customEditor_->setVisible(custom);
    const auto& presets = BackdropGradientPreset::all();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        // Both conditions are needed: a preset ID that remains in the config while another style
        // is active must not leave its tile selected.
        static_cast<PresetTile*>(tiles_[i])->setSelected(backdrop.styleKind == BackdropStyleKind::presetGradient &&
                                                         backdrop.presetID == presets[i].id);
    }
    static_cast<CustomTile*>(customTile_)->setSelected(custom);
    start_->setColor(backdrop.gradientStart);
    end_->setColor(backdrop.gradientEnd);
    solid_->setVisible(backdrop.styleKind == BackdropStyleKind::solid);
    solid_->setColor(backdrop.solidColor);
    picture_->setVisible(backdrop.styleKind == BackdropStyleKind::image);
    // setTitle() belongs to PictureButton, not to the base type of the field, hence the cast;
    // calling setLabel() directly would bypass the shortening.
    static_cast<PictureButton*>(picture_)->setTitle(pictureTitle(backdrop));
}
