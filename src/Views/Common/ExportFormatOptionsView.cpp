/*
 * Builds the controls for one set of export options once, in the constructor, and afterwards
 * shows, hides and refills them. options_ is the shared state: a control's signal leads to edit,
 * which changes a copy, stores it, calls refresh and emits optionsEdited. setOptions stores and
 * refreshes without emitting, so an embedder can answer an edit with the same options and the
 * exchange ends there. refresh derives visibility and values from options_, the pngquant lookup
 * and the JPEG fill flag. It touches the controls of all formats, so the constructor calls it
 * last.
 */
#include "Views/Common/ExportFormatOptionsView.h"

#include "Engine/ImageExportEngine.h"
#include "Models/L10n.h"
#include "Models/SliderValue.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Common/StudioTheme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

// The sizes that differ between the sheet and the denser settings tab.
struct ExportFormatOptionsView::Metrics {
    // Gap between the format picker and the card; cardSpacing is the gap between the rows inside
    // the card, and cardInset the margin around them.
    int pickerSpacing;
    int cardSpacing;
    int cardInset;
    double cardRadius;
    // Gap between the rows of the PNG section; sliderSpacing is the one between a slider's title
    // row and its track.
    int sectionSpacing;
    int sliderSpacing;
    double sliderFont;
    double toggleFont;
    double noteFont;
};

namespace {

using Metrics = ExportFormatOptionsView::Metrics;

// The slider's range, its position-to-value conversion and the snapping all use this step, so one
// slider position is two percentage points in each of them.
constexpr double qualityStep = 0.02;

// The values are matched to the fields of Metrics by position, so reordering the fields means
// reordering both lists. The third value, for example, is cardInset: 10 when compact, 12
// otherwise.
Metrics metrics(bool compact) {
    return compact ? Metrics{8, 8, 10, 8, 7, 3, 11.5, 12, 11} : Metrics{12, 11, 12, 10, 10, 5, 12, 12.5, 11.5};
}

// The rounded card behind the per-format controls.
class OptionsCard : public QWidget {
public:
    OptionsCard(bool compact, QWidget* parent) : QWidget(parent), compact_(compact) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = metrics(compact_).cardRadius;
        QPainterPath card;
        // Moved in by half a unit so that the outline, 1 wide and centred on the path, stays
        // inside the widget instead of being cut at its edge. The fill comes first, so the outline
        // lies on top of it.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(card, compact_ ? StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.55)
                                        : StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.75));
        painter.setPen(QPen(StudioTheme::border(this), 1));
        painter.drawPath(card);
    }

private:
    bool compact_;
};

// A symbol in front of a wrapped line of text.
QWidget* symbolNote(const QString& symbol, const QString& text, const QColor& color, const QFont& font,
                    QWidget* parent) {
    // Holds the colour as given and resolves an invalid one at paint time, so a note without its
    // own colour takes the theme's subtle text colour of the moment.
    class Icon : public QWidget {
    public:
        Icon(QString symbol, QColor color, int side, QWidget* parent)
            : QWidget(parent), symbol_(std::move(symbol)), color_(std::move(color)) {
            setFixedSize(side, side);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            SymbolIcons::paint(painter, QRectF(rect()), symbol_,
                               color_.isValid() ? color_ : StudioTheme::subtleText(this));
        }

    private:
        QString symbol_;
        QColor color_;
    };
    auto* note = new QWidget(parent);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Converts the font's points to pixels at 96 per inch and rounds up, so the symbol is about as
    // tall as the text: 11 points give 14.67, hence a side of 15. Top alignment keeps it at the
    // first line when the text wraps.
    row->addWidget(new Icon(symbol, color, int(std::ceil(font.pointSizeF() * 96 / 72)), note), 0, Qt::AlignTop);
    QLabel* label = nullptr;
    // A valid colour is fixed in the label's palette. An invalid one means the subtle text role,
    // which is left to StudioLabel, matching the choice Icon makes for the symbol.
    if (color.isValid()) {
        label = new QLabel(text, note);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    } else {
        label = new StudioLabel(text, StudioTheme::Role::subtleText, font, note);
    }
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return note;
}

}  // namespace

// A titled slider with its value as a whole percentage; it moves in steps of 0.02.
class ExportFormatOptionsView::QualitySlider : public QWidget {
public:
    QualitySlider(const Metrics& m, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(m.sliderSpacing);
        auto* row = new QHBoxLayout;
        title_ = new StudioLabel(QString(), StudioTheme::Role::subtleText,
                                 StudioFonts::system(m.sliderFont, QFont::Medium), this);
        value_ = new StudioLabel(QString(), StudioTheme::Role::primaryText,
                                 StudioFonts::monospaced(m.sliderFont, QFont::DemiBold), this);
        row->addWidget(title_);
        row->addStretch();
        row->addWidget(value_);
        column->addLayout(row);
        slider_ = new QSlider(Qt::Horizontal, this);
        // Slider positions are whole steps counted from the lower bound, so a single step moves
        // the value by 0.02 and a page step by 0.1. The range itself is set later, by configure.
        slider_->setSingleStep(1);
        slider_->setPageStep(5);
        column->addWidget(slider_);
    }

    // Loads a range and a stored value without reporting an edit. The thumb takes the nearest
    // position: 0.88 in the range 0.4 to 1 is position 24 of 30.
    void configure(const QString& title, double lower, double upper, double value) {
        title_->setText(title);
        lower_ = lower;
        upper_ = upper;
        // Both setRange and setValue can emit valueChanged, which would write the rounded position
        // back into the options. A stored 0.85 in the range 0.5 to 1 lies between the positions
        // for 0.84 and 0.86, so merely showing it would change it.
        const QSignalBlocker blocker(slider_);
        slider_->setRange(0, int(std::lround((upper - lower) / qualityStep)));
        slider_->setValue(int(std::lround((std::clamp(value, lower, upper) - lower) / qualityStep)));
        // Uses the stored value rather than the thumb's position, so 0.85 reads as 85% although no
        // position stands for it exactly.
        value_->setText(SliderValue::formatted(value * 100, 0, QStringLiteral("%")));
    }

    // The inverse of the conversion in configure: position 24 with a lower bound of 0.4 gives
    // 0.88, apart from floating-point error, which is why the caller snaps the result.
    double proposedValue() const { return lower_ + slider_->value() * qualityStep; }
    QSlider* slider() const { return slider_; }
    StudioLabel* valueLabel() const { return value_; }
    double lower() const { return lower_; }
    double upper() const { return upper_; }

private:
    StudioLabel* title_;
    StudioLabel* value_;
    QSlider* slider_;
    // Placeholders until the first configure, which refresh calls before the view's constructor
    // returns.
    double lower_ = 0;
    double upper_ = 1;
};

double ExportFormatOptionsView::snappedQuality(double proposed, double lower, double upper) {
    return SliderValue::snapped(proposed, qualityStep, lower, upper);
}

// The options given here are shown until the embedder calls setOptions. compact affects sizes and
// the card's fill, not which controls exist.
ExportFormatOptionsView::ExportFormatOptionsView(bool showBackgroundPickerForJPEG, bool compact, QWidget* parent)
    : QWidget(parent),
      options_{ExportFormat::png, 0.88, true, RGBAColor::white(), false, 0.85, false},
      showBackgroundPickerForJPEG_(showBackgroundPickerForJPEG),
      compact_(compact),
      pngQuantAvailable_(ImageExportEngine::isPngQuantAvailable()) {
    const Metrics m = metrics(compact);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m.pickerSpacing);

    // Fixed names, not looked up; WebP is written as people write it.
    formatPicker_ = new StudioSegmentedPicker({QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("WebP"),
                                               QStringLiteral("AVIF"), QStringLiteral("HEIC"), QStringLiteral("TIFF")},
                                              StudioFonts::system(12, QFont::Medium), this);
    connect(formatPicker_, &StudioSegmentedPicker::indexEdited, this, [this](int index) {
        // The segment index is used directly as an index into allCases, so the names above must
        // stay in the order of the ExportFormat cases. refresh does the reverse lookup.
        edit([index](ExportOptions& o) { o.format = allCases<ExportFormat>()[std::size_t(index)]; });
    });
    column->addWidget(formatPicker_);

    auto* card = new OptionsCard(compact, this);
    auto* content = new QVBoxLayout(card);
    content->setContentsMargins(m.cardInset, m.cardInset, m.cardInset, m.cardInset);
    content->setSpacing(m.cardSpacing);
    column->addWidget(card);

    pngSection_ = new QWidget(card);
    auto* png = new QVBoxLayout(pngSection_);
    png->setContentsMargins(0, 0, 0, 0);
    png->setSpacing(m.sectionSpacing);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(6);
    pngQuantToggle_ = new QCheckBox(L10n::text(QStringLiteral("启用 PNGQuant 压缩")), pngSection_);
    pngQuantToggle_->setFont(StudioFonts::system(m.toggleFont, QFont::Medium));
    // The toggle keeps its preferred width, and the remark beside it gets whatever is left of the
    // row.
    pngQuantToggle_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(pngQuantToggle_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](ExportOptions& o) { o.pngQuantEnabled = on; }); });
    toggleRow->addWidget(pngQuantToggle_);
    // The remark gives way (wrapping) before the toggle's own title is cut.
    auto* remark = new StudioLabel(L10n::text(QStringLiteral("8-bit 调色板 · 保留透明")), StudioTheme::Role::subtleText,
                                   StudioFonts::system(10.5), pngSection_);
    remark->setWordWrap(true);
    remark->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    toggleRow->addWidget(remark, 1);
    png->addLayout(toggleRow);
    // The member pointer tells the shared slider code which option to read and write; the general
    // quality slider below passes a different field.
    pngQuantSlider_ = makeQualitySlider(m, &ExportOptions::pngQuantQuality, pngSection_);
    png->addWidget(pngQuantSlider_);
    pngQuantWarning_ = symbolNote(QStringLiteral("exclamationmark.triangle"),
                                  L10n::text(QStringLiteral("未找到内置或系统 pngquant 可执行文件，仅支持无损 PNG。")),
                                  QColor::fromRgbF(1, 0.584f, 0), StudioFonts::system(11), pngSection_);
    png->addWidget(pngQuantWarning_);
    content->addWidget(pngSection_);

    webpSection_ = new QWidget(card);
    auto* webp = new QVBoxLayout(webpSection_);
    webp->setContentsMargins(0, 0, 0, 0);
    webpModePicker_ = new StudioSegmentedPicker(
        {L10n::text(QStringLiteral("有损压缩（高压缩率）")), L10n::text(QStringLiteral("无损压缩（像素无损）"))},
        StudioFonts::system(11.5), webpSection_);
    // Segment 1 is lossless and segment 0 lossy; refresh relies on the same order when it selects
    // the segment.
    connect(webpModePicker_, &StudioSegmentedPicker::indexEdited, this,
            [this](int index) { edit([index](ExportOptions& o) { o.webpLossless = index == 1; }); });
    webp->addWidget(webpModePicker_);
    content->addWidget(webpSection_);

    // One slider for the quality that JPEG, lossy WebP, AVIF and HEIC share.
    qualitySlider_ = makeQualitySlider(m, &ExportOptions::quality, card);
    content->addWidget(qualitySlider_);

    // The invalid QColor asks symbolNote for the theme's subtle colour, unlike the pngquant
    // warning, which has a fixed orange.
    jpegNote_ = symbolNote(QStringLiteral("info.circle"),
                           L10n::text(QStringLiteral("JPEG 不支持透明通道，透明区域将使用下方填充色拍平。")), QColor(),
                           StudioFonts::system(m.noteFont), card);
    content->addWidget(jpegNote_);
    alphaToggle_ = new QCheckBox(L10n::text(QStringLiteral("保留透明背景（Alpha 通道）")), card);
    alphaToggle_->setFont(StudioFonts::system(m.toggleFont));
    connect(alphaToggle_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](ExportOptions& o) { o.preserveTransparency = on; }); });
    content->addWidget(alphaToggle_);
    fillColorRow_ = new BackgroundColorPickerRow(L10n::text(QStringLiteral("透明区域填充色")), true, card);
    connect(fillColorRow_, &BackgroundColorPickerRow::colorEdited, this,
            [this](const RGBAColor& color) { edit([color](ExportOptions& o) { o.backgroundFillColor = color; }); });
    content->addWidget(fillColorRow_);
    refresh();
}

// Creates a slider bound to one field of the options. Its range is read from the row when the
// signal arrives, not captured here, so configure stays free to change it.
ExportFormatOptionsView::QualitySlider* ExportFormatOptionsView::makeQualitySlider(const Metrics& m,
                                                                                   double ExportOptions::*field,
                                                                                   QWidget* parent) {
    auto* row = new QualitySlider(m, parent);
    connect(row->slider(), &QSlider::valueChanged, this, [this, row, field] {
        const double value = snappedQuality(row->proposedValue(), row->lower(), row->upper());
        // Compares with a tolerance, because a value computed from a position may differ from the
        // stored one in its last bits; such a difference must not count as an edit.
        if (std::abs(value - options_.*field) <= 1e-6) return;
        edit([value, field](ExportOptions& o) { o.*field = value; });
    });
    return row;
}

QSlider* ExportFormatOptionsView::qualitySlider() const { return qualitySlider_->slider(); }

QSlider* ExportFormatOptionsView::pngQuantQualitySlider() const { return pngQuantSlider_->slider(); }

QLabel* ExportFormatOptionsView::qualityValueLabel() const { return qualitySlider_->valueLabel(); }

// The one way from a control to the options. The change is applied to a copy, so a control that
// reports the value already stored causes neither a refresh nor a signal.
void ExportFormatOptionsView::edit(const std::function<void(ExportOptions&)>& change) {
    ExportOptions next = options_;
    change(next);
    if (next == options_) return;
    // Shown at once; the embedder's answer through setOptions settles it.
    options_ = next;
    refresh();
    // Sends the local copy rather than options_, because a receiver may call setOptions during the
    // signal, and receivers after it must still get the edit that was made.
    emit optionsEdited(next);
}

// Emits nothing. The early return also ends the round trip when an embedder hands back the options
// it has just received.
void ExportFormatOptionsView::setOptions(const ExportOptions& options) {
    if (options == options_) return;
    options_ = options;
    refresh();
}

void ExportFormatOptionsView::setShowBackgroundPickerForJPEG(bool show) {
    if (showBackgroundPickerForJPEG_ == show) return;
    showBackgroundPickerForJPEG_ = show;
    // Refreshes whatever the format is; the flag matters for JPEG and is simply kept for the
    // others until JPEG is chosen.
    refresh();
}

void ExportFormatOptionsView::showEvent(QShowEvent* event) {
    // The lookup runs here and in the constructor, not in refresh, so edits work with the stored
    // answer. The refresh must follow for the toggle, slider and warning to take it up.
    pngQuantAvailable_ = ImageExportEngine::isPngQuantAvailable();
    refresh();
    QWidget::showEvent(event);
}

// Rewrites the controls from the current state and may be called at any time. Hidden controls are
// filled as well, so they are already right when a change of format reveals them.
void ExportFormatOptionsView::refresh() {
    const ExportFormat format = options_.format;
    constexpr auto formats = allCases<ExportFormat>();
    formatPicker_->setCurrentIndex(int(std::ranges::find(formats, format) - formats.begin()));

    pngSection_->setVisible(format == ExportFormat::png);
    {
        // setChecked emits toggled when the state changes; blocked, so that filling the control is
        // not taken for a click. The alpha toggle below is handled the same way.
        const QSignalBlocker blocker(pngQuantToggle_);
        pngQuantToggle_->setChecked(options_.pngQuantEnabled);
    }
    // Without pngquant the toggle is greyed but keeps its check mark, and the stored choice is not
    // cleared. The slider gives way to the warning.
    pngQuantToggle_->setEnabled(pngQuantAvailable_);
    pngQuantSlider_->setVisible(pngQuantAvailable_ && options_.pngQuantEnabled);
    pngQuantSlider_->configure(L10n::text(QStringLiteral("PNGQuant 视觉质量")), 0.5, 1, options_.pngQuantQuality);
    pngQuantWarning_->setVisible(!pngQuantAvailable_);

    webpSection_->setVisible(format == ExportFormat::webp);
    webpModePicker_->setCurrentIndex(options_.webpLossless ? 1 : 0);
    // PNG, TIFF and lossless WebP have no use for the quality value, so the slider is hidden for
    // them while the stored quality stays for the next lossy format.
    const bool lossy = format == ExportFormat::jpeg || format == ExportFormat::avif || format == ExportFormat::heic ||
                       (format == ExportFormat::webp && !options_.webpLossless);
    qualitySlider_->setVisible(lossy);
    qualitySlider_->configure(
        L10n::text(format == ExportFormat::webp ? QStringLiteral("WebP 压缩质量") : QStringLiteral("压缩质量")), 0.4, 1,
        options_.quality);

    const bool jpeg = format == ExportFormat::jpeg;
    jpegNote_->setVisible(jpeg);
    alphaToggle_->setVisible(!jpeg);
    {
        const QSignalBlocker blocker(alphaToggle_);
        alphaToggle_->setChecked(options_.preserveTransparency);
    }
    // JPEG cannot keep transparency, so there the embedder decides whether a fill colour is worth
    // offering. For the other formats the row appears once the alpha toggle is off: PNG with
    // transparency kept hides it, PNG without shows it.
    fillColorRow_->setVisible(jpeg ? showBackgroundPickerForJPEG_ : !options_.preserveTransparency);
    fillColorRow_->setColor(options_.backgroundFillColor);
}
