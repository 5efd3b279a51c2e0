/*
 * Builds the scrolling settings panel and keeps it in step with the view model. A control's
 * handler calls edit, which copies the current settings, changes the copy and hands it to the
 * model. The model's changed signal then runs refresh, which writes the stored values back into
 * the controls, so the model and not the widgets holds the truth. Because refresh runs from code,
 * the controls must not report its writes as user edits, which decides the signals used here. The
 * constructor calls refresh last, since it uses the controls without null checks.
 */
#include "Views/Combine/CombineInspectorView.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Combine/CombineViewModel.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/ScrollBarReserve.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/InspectorCard.h"
#include "Views/Common/InspectorToggle.h"
#include "Views/Common/PixelField.h"
#include "Views/Common/SelectableTile.h"
#include "Views/Common/RoundedFill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// One joining-method tile: the direction's symbol over its title, accent-filled when chosen.
class DirectionTile : public SelectableTile {
public:
    DirectionTile(CombineDirection direction, QWidget* parent) : SelectableTile(parent), direction_(direction) {
        setAccessibleName(L10n::text(rawValue(direction)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Top padding 10, symbol 16, gap 5, one line of text, bottom padding 10. paintEvent
        // repeats these numbers, so both have to change together.
        setFixedHeight(10 + 16 + 5 + QFontMetrics(StudioFonts::system(11)).height() + 10);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::rect(painter, QRectF(rect()), 8,
                          isSelected() ? StudioTheme::accent(this) : StudioTheme::cardBackground(this));
        const QColor ink = isSelected() ? QColor(Qt::white) : StudioTheme::subtleText(this);
        // Centres the 16 wide symbol: in a tile 100 wide it starts at 42.
        SymbolIcons::paint(painter, QRectF((width() - 16) / 2.0, 10, 16, 16), systemImage(direction_), ink);
        const QFont font = StudioFonts::system(11, isSelected() ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(ink);
        // Elided with the same font that draws it, since the chosen tile's heavier weight is
        // wider. The 4 taken off leaves 2 free on each side.
        const QString title =
            QFontMetrics(font).elidedText(L10n::text(rawValue(direction_)), Qt::ElideRight, width() - 4);
        // 31 is the 10 of padding, the 16 of symbol and the gap of 5 above the title.
        painter.drawText(QRectF(0, 31, width(), QFontMetrics(font).height()), Qt::AlignCenter, title);
    }

private:
    CombineDirection direction_;
};

QWidget* divider(QWidget* parent) { return new StudioDivider(parent); }

// Shared by the current count and the quick buttons, so both word it alike.
QString columnsText(int columns) { return L10n::text(QStringLiteral("%1$@ 列"), QString::number(columns)); }

}  // namespace

// The model is kept by reference and has to outlive the view. Several widgets below are made
// without a parent; adding them to a layout whose widget is known, or to one installed later,
// gives them their owner.
CombineInspectorView::CombineInspectorView(CombineViewModel& vm, QWidget* parent) : QScrollArea(parent), vm_(vm) {
    setFrameShape(QFrame::NoFrame);
    // The pane follows the viewport's width, which is what allows the horizontal bar to be
    // switched off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pane = new QWidget;
    // A plain QWidget paints no background of its own; this flag makes it fill with the Window
    // colour set below.
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, StudioTheme::panelBackground(this));
    pane->setPalette(palette);
    setPalette(palette);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    // Joining method.
    auto* direction = new QWidget(pane);
    auto* directionColumn = new QVBoxLayout(direction);
    directionColumn->setContentsMargins(0, 0, 0, 0);
    directionColumn->setSpacing(10);
    directionColumn->addWidget(new StudioSectionHeader(lookUp("拼接方式"), std::nullopt, direction));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    for (const CombineDirection d : allCases<CombineDirection>()) {
        auto* tile = new DirectionTile(d, direction);
        // The direction is captured by value because the loop variable is gone by the time of a
        // click.
        connect(tile, &QAbstractButton::clicked, this,
                [this, d] { edit([d](CombineSettings& s) { s.direction = d; }); });
        // The enum's numeric value is the slot, so the values must stay within the three places of
        // the array. refresh and directionTile use the same index.
        tiles_[std::size_t(d)] = tile;
        tiles->addWidget(tile, 1);
    }
    directionColumn->addLayout(tiles);

    columnsBlock_ = new QWidget(direction);
    auto* columnsColumn = new QVBoxLayout(columnsBlock_);
    columnsColumn->setContentsMargins(0, 0, 0, 0);
    columnsColumn->setSpacing(6);
    auto* stepperRow = new QHBoxLayout;
    stepperRow->addWidget(new StudioLabel(lookUp("每行列数"), StudioTheme::Role::subtleText, StudioFonts::system(12)));
    stepperRow->addStretch();
    columnsLabel_ =
        new StudioLabel(QString(), StudioTheme::Role::primaryText, StudioFonts::monospaced(12, QFont::DemiBold));
    stepperRow->addWidget(columnsLabel_);
    stepDown_ = new StudioBorderedButton;
    stepDown_->setSymbol(QStringLiteral("minus"));
    stepDown_->setAccessibleName(lookUp("减少"));
    stepUp_ = new StudioBorderedButton;
    stepUp_->setSymbol(QStringLiteral("plus"));
    stepUp_->setAccessibleName(lookUp("增加"));
    stepperRow->addWidget(stepDown_);
    stepperRow->addWidget(stepUp_);
    // The step starts from the model's count, not from the label. The clamp keeps it within 1 to
    // 10 at both ends: one more than 10 gives 11 and is stored as 10. refresh greys the buttons at
    // the same two limits.
    connect(stepDown_, &QAbstractButton::clicked, this,
            [this] { edit([](CombineSettings& s) { s.columns = std::clamp(s.columns - 1, 1, 10); }); });
    connect(stepUp_, &QAbstractButton::clicked, this,
            [this] { edit([](CombineSettings& s) { s.columns = std::clamp(s.columns + 1, 1, 10); }); });
    columnsColumn->addLayout(stepperRow);
    auto* quickRow = new QHBoxLayout;
    quickRow->setSpacing(6);
    for (int n = 2; n <= 5; ++n) {
        auto* button = new StudioBorderedButton;
        button->setLabel(columnsText(n));
        button->setLabelFont(StudioFonts::system(11));
        // Needs no clamp, as 2 to 5 lies inside the allowed range.
        connect(button, &QAbstractButton::clicked, this,
                [this, n] { edit([n](CombineSettings& s) { s.columns = n; }); });
        // Counts 2 to 5 go to slots 0 to 3; quickColumnsButton takes off the same 2.
        quickColumns_[std::size_t(n - 2)] = button;
        quickRow->addWidget(button);
    }
    quickRow->addStretch();
    columnsColumn->addLayout(quickRow);
    directionColumn->addWidget(columnsBlock_);
    column->addWidget(direction);
    column->addWidget(divider(pane));

    // Size matching.
    auto* size = new QWidget(pane);
    auto* sizeColumn = new QVBoxLayout(size);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->setSpacing(10);
    sizeColumn->addWidget(new StudioSectionHeader(lookUp("尺寸对齐策略"), std::nullopt, size));
    sizeMode_ = new QComboBox(size);
    sizeMode_->setAccessibleName(lookUp("尺寸"));
    // The entries follow the order of allCases. The handler turns an index back through that list
    // while refresh selects by the enum's numeric value, so the two must agree: values count up
    // from 0 in list order.
    for (const CombineSizeMode mode : allCases<CombineSizeMode>()) sizeMode_->addItem(L10n::text(rawValue(mode)));
    // activated is sent only when the user picks an entry, so the setCurrentIndex in refresh does
    // not come back as an edit.
    connect(sizeMode_, &QComboBox::activated, this, [this](int index) {
        const CombineSizeMode mode = allCases<CombineSizeMode>()[std::size_t(index)];
        edit([mode](CombineSettings& s) { s.sizeMode = mode; });
    });
    sizeColumn->addWidget(sizeMode_);
    customRow_ = new QWidget(size);
    auto* customLayout = new QHBoxLayout(customRow_);
    customLayout->setContentsMargins(0, 0, 0, 0);
    customLayout->setSpacing(8);
    // Made without a label, because its wording depends on the direction and refresh sets it. The
    // handler reads primaryField_ when it is called, by which time the member has been assigned.
    primaryField_ = new PixelField(QString(), [this](int value) {
        // The typed number is limited to 32 to 16000 before it is stored: typing 10 stores 32.
        edit([value](CombineSettings& s) { s.customPrimarySize = clampedCustomSize(value); });
        // The field shows what was stored, also when it equals the old value.
        primaryField_->setValue(vm_.settings().customPrimarySize);
    });
    tileHeightField_ = new PixelField(lookUp("单格高度 (px)"), [this](int value) {
        // Same limits as the other field: typing 20000 stores 16000, and the next line puts that
        // number back in the field.
        edit([value](CombineSettings& s) { s.customTileHeight = clampedCustomSize(value); });
        tileHeightField_->setValue(vm_.settings().customTileHeight);
    });
    customLayout->addWidget(primaryField_, 1);
    customLayout->addWidget(tileHeightField_, 1);
    sizeColumn->addWidget(customRow_);
    alignmentBlock_ = new QWidget(size);
    auto* alignmentColumn = new QVBoxLayout(alignmentBlock_);
    alignmentColumn->setContentsMargins(0, 0, 0, 0);
    alignmentColumn->setSpacing(6);
    alignmentCaption_ = new StudioLabel(QString(), StudioTheme::Role::subtleText, StudioFonts::system(11.5));
    alignmentColumn->addWidget(alignmentCaption_);
    QStringList alignments;
    // As with the size modes, the picker's index, the order of allCases and the enum's value must
    // match.
    for (const CombineAlignment a : allCases<CombineAlignment>()) alignments << L10n::text(rawValue(a));
    alignment_ = new StudioSegmentedPicker(alignments, StudioFonts::system(11));
    alignment_->setAccessibleName(lookUp("对齐"));
    connect(alignment_, &StudioSegmentedPicker::indexEdited, this, [this](int index) {
        const CombineAlignment a = allCases<CombineAlignment>()[std::size_t(index)];
        edit([a](CombineSettings& s) { s.alignment = a; });
    });
    alignmentColumn->addWidget(alignment_);
    sizeColumn->addWidget(alignmentBlock_);
    column->addWidget(size);
    column->addWidget(divider(pane));

    // Margins and look.
    auto* style = new QWidget(pane);
    auto* styleColumn = new QVBoxLayout(style);
    styleColumn->setContentsMargins(0, 0, 0, 0);
    styleColumn->setSpacing(12);
    styleColumn->addWidget(new StudioSectionHeader(lookUp("边距与外观"), std::nullopt, style));
    // Makes one slider row tied to one double of the settings. The member pointer lets the same
    // two handlers serve any such field. Mind the argument order, upper, reset, lower: three
    // doubles in a row can be swapped without the compiler noticing.
    const auto slider = [this](const char* title, double upper, double reset, double lower,
                               double CombineSettings::*field, const QString& unit) {
        StudioSliderRow::Options options;
        options.lower = lower;
        options.upper = upper;
        options.step = 2;
        options.unit = unit;
        // Resetting takes the same way through edit as dragging, so the row gets its new position
        // from refresh. Captured by value, since the parameters end with this call.
        options.onReset = [this, field, reset] { edit([field, reset](CombineSettings& s) { s.*field = reset; }); };
        auto* row = new StudioSliderRow(lookUp(title), options);
        connect(row, &StudioSliderRow::valueEdited, this,
                [this, field](double value) { edit([field, value](CombineSettings& s) { s.*field = value; }); });
        return row;
    };
    margin_ = slider("外边距", 200, 0, 0, &CombineSettings::margin, QStringLiteral(" px"));
    // Reads as a range of 0 to 160 that resets to 12.
    spacing_ = slider("图片间距", 160, 12, 0, &CombineSettings::spacing, QStringLiteral(" px"));
    radius_ = slider("圆角半径", 160, 0, 0, &CombineSettings::cornerRadius, QStringLiteral(" px"));
    for (QWidget* row : std::initializer_list<QWidget*>{margin_, spacing_, radius_}) styleColumn->addWidget(row);
    background_ = new BackgroundColorPickerRow(lookUp("背景颜色"), true);
    connect(background_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& color) { edit([color](CombineSettings& s) { s.background = color; }); });
    styleColumn->addWidget(background_);
    styleColumn->addWidget(divider(style));

    // The title band.
    titleToggle_ = new InspectorToggle(lookUp("顶部标题文字"), StudioFonts::system(12.5));
    // toggled is also sent when code changes the state, unlike clicked, so refresh has to silence
    // the toggle while it sets it.
    connect(titleToggle_, &QAbstractButton::toggled, this,
            [this](bool on) { edit([on](CombineSettings& s) { s.titleTextEnabled = on; }); });
    styleColumn->addWidget(titleToggle_);
    titleBlock_ = new QWidget(style);
    auto* titleColumn = new QVBoxLayout(titleBlock_);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(10);
    titleField_ = new QLineEdit(titleBlock_);
    titleField_->setPlaceholderText(lookUp("输入拼图标题…"));
    titleField_->setFont(StudioFonts::system(12));
    // textEdited is sent for typing but not for setText, so writing the stored title back starts
    // no new edit.
    connect(titleField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { edit([text](CombineSettings& s) { s.titleText = text; }); });
    titleColumn->addWidget(titleField_);
    // The only slider here with a lower end above zero: 16 to 120, resetting to 36.
    titleSize_ = slider("字号", 120, 36, 16, &CombineSettings::titleTextSize, QStringLiteral(" pt"));
    titleColumn->addWidget(titleSize_);
    titleColor_ = new BackgroundColorPickerRow(lookUp("文字颜色"), true);
    connect(titleColor_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& color) { edit([color](CombineSettings& s) { s.titleTextColor = color; }); });
    titleColumn->addWidget(titleColor_);
    styleColumn->addWidget(titleBlock_);
    column->addWidget(style);
    column->addWidget(divider(pane));

    // The output summary card.
    auto* summary = new InspectorCard(8, pane);
    summary->setObjectName(QStringLiteral("combineSummary"));
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(10, 10, 10, 10);
    summaryColumn->setSpacing(6);
    summaryColumn->addWidget(new StudioSectionHeader(lookUp("输出信息"), std::nullopt, summary));
    // The stretch between caption and value pushes the value to the right edge.
    const auto summaryRow = [summary, summaryColumn](const char* caption, StudioLabel* value) {
        auto* row = new QHBoxLayout;
        row->addWidget(
            new StudioLabel(lookUp(caption), StudioTheme::Role::subtleText, StudioFonts::system(12), summary));
        row->addStretch();
        row->addWidget(value);
        summaryColumn->addLayout(row);
    };
    countValue_ = new StudioLabel(QString(), StudioTheme::Role::primaryText, StudioFonts::monospaced(12), summary);
    sizeValue_ =
        new StudioLabel(QString(), StudioTheme::Role::accent, StudioFonts::monospaced(12, QFont::DemiBold), summary);
    summaryRow("图片数量", countValue_);
    summaryRow("输出尺寸", sizeValue_);
    column->addWidget(summary);
    // Takes up the spare height when the pane is shorter than the view, so the sections stay at
    // the top with their own heights.
    column->addStretch(1);
    // Hands the pane to the scroll area, which owns it from here on. The layout has to be in place
    // first, or the pane would not be sized properly.
    setWidget(pane);
    // The bar a title block brings must not move the whole pane sideways.
    ScrollBarReserve::keep(*this, *column, QMargins(16, 16, 16, 16));

    // Items matter for the picture count and the layout result for the output size, the rest comes
    // from the settings. Other fields are ignored. With this as the context object the connection
    // ends with the view.
    connect(&vm_, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        using F = CombineViewModel::Field;
        if (field == F::settings || field == F::items || field == F::layoutResult) refresh();
    });
    refresh();
}

SelectableTile* CombineInspectorView::directionTile(CombineDirection direction) const {
    return tiles_[std::size_t(direction)];
}

// Works on a full copy, so fields the change does not touch are passed on as they were and the
// model gets one complete set of settings. The change runs before this returns and is not kept.
void CombineInspectorView::edit(const std::function<void(CombineSettings&)>& change) {
    CombineSettings settings = vm_.settings();
    change(settings);
    vm_.setSettings(settings);
}

// Writes the model's state into the controls and nothing back. It runs after each edit, also while
// the user is typing or dragging, so a write here must neither trigger another edit nor disturb
// the control in use.
void CombineInspectorView::refresh() {
    const CombineSettings& s = vm_.settings();
    for (const CombineDirection d : allCases<CombineDirection>()) {
        // Selection is derived from the direction, so choosing one tile clears the others without
        // a button group.
        tiles_[std::size_t(d)]->setSelected(s.direction == d);
    }
    const bool grid = s.direction == CombineDirection::tile;
    // Rows that do not apply to the joining method are greyed, not taken out: nothing below them
    // moves when it changes (a click aimed at a control must not land on its neighbour).
    columnsBlock_->setEnabled(grid);
    columnsLabel_->setText(columnsText(s.columns));
    stepDown_->setEnabled(s.columns > 1);
    stepUp_->setEnabled(s.columns < 10);
    for (int n = 2; n <= 5; ++n) {
        // Counts without a quick button, such as 7, leave all four untinted; those that do not
        // match get an invalid colour.
        quickColumns_[std::size_t(n - 2)]->setTint(s.columns == n ? StudioTheme::accent(this) : QColor());
    }
    sizeMode_->setCurrentIndex(int(s.sizeMode));
    const bool custom = s.sizeMode == CombineSizeMode::custom;
    customRow_->setVisible(custom);
    // Only a grid has a cell height of its own. This counts only while the custom row around it is
    // shown, as a hidden parent hides the field anyway.
    tileHeightField_->setVisible(grid);
    // One stored number serves three meanings: cell width in a grid, common width when joining
    // downwards, common height when joining sideways. Switching direction therefore keeps the
    // number and changes only its label.
    primaryField_->setLabel(grid                                        ? lookUp("单格宽度 (px)")
                            : s.direction == CombineDirection::vertical ? lookUp("目标宽度 (px)")
                                                                        : lookUp("目标高度 (px)"));
    primaryField_->setValue(s.customPrimarySize);
    tileHeightField_->setValue(s.customTileHeight);
    // Alignment is offered only at original sizes, where pictures can differ across the joining
    // direction. In a grid the block stays in place but is greyed.
    alignmentBlock_->setVisible(s.sizeMode == CombineSizeMode::original);
    alignmentBlock_->setEnabled(!grid);
    // The caption names the axis across the joining direction: pictures joined sideways are
    // aligned vertically.
    alignmentCaption_->setText(s.direction == CombineDirection::horizontal ? lookUp("垂直对齐") : lookUp("水平对齐"));
    alignment_->setCurrentIndex(int(s.alignment));
    margin_->setValue(s.margin);
    spacing_->setValue(s.spacing);
    radius_->setValue(s.cornerRadius);
    background_->setColor(s.background);
    {
        // setChecked would send toggled, whose handler calls edit and so setSettings from within
        // this refresh. The braces end the blocking right after the call.
        const QSignalBlocker block(titleToggle_);
        titleToggle_->setChecked(s.titleTextEnabled);
    }
    titleBlock_->setVisible(s.titleTextEnabled);
    // setText moves the cursor to the end, so writing back unchanged text would throw the cursor
    // out of place whenever the user types in the middle of the title.
    if (titleField_->text() != s.titleText) titleField_->setText(s.titleText);
    titleSize_->setValue(s.titleTextSize);
    titleColor_->setColor(s.titleTextColor);

    const std::size_t count = vm_.items().size();
    countValue_->setText(L10n::text(QStringLiteral("%1$@ 张"), QString::number(count)));
    const CombineLayoutResult& layout = vm_.layoutResult();
    // Without pictures a dash is shown, whatever size the layout result holds.
    sizeValue_->setText(count == 0 ? QStringLiteral("—")
                                   : QStringLiteral("%1 × %2 px").arg(layout.canvasWidth).arg(layout.canvasHeight));
}
