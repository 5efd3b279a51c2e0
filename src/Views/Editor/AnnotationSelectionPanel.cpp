/*
 * Builds the inspector column for the current selection: a summary card with a deselect button,
 * style controls when a single annotation is selected, a row of layer buttons, and duplicate and
 * delete. Clicks go straight to the view model, which acts on its own selection, so the panel
 * keeps no copy of it. The set of widgets is fixed at construction; refresh() then only updates
 * the title, the style controls and the visibility of the layer row. A separate static measurement
 * lays out the same top part to tell where the style controls begin.
 */
#include "Views/Editor/AnnotationSelectionPanel.h"

#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/InspectorCard.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Editor/AnnotationPropertyEditor.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A borderless text button in the subtle colour.
class TextButton : public StudioButton {
public:
    TextButton(const QString& text, QWidget* parent) : StudioButton(parent) {
        setText(text);
        setAccessibleName(text);
        setFont(StudioFonts::system(11));
    }
    // paintEvent draws nothing but the text, so the size is the text's own plus 4 pixels in each
    // direction.
    QSize sizeHint() const override { return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 4); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(isHovered() ? StudioTheme::primaryText(this) : StudioTheme::subtleText(this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The four layer buttons, with titles while they fit the width and as icons alone otherwise.
class LayerRow : public QWidget {
public:
    explicit LayerRow(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
    }
    // Titles and buttons are parallel lists, and resizeEvent pairs them by index, so they must
    // grow together. The cast is valid because the constructor installed a QHBoxLayout.
    void add(StudioBorderedButton* button, const QString& title) {
        titles_.push_back(title);
        buttons_.push_back(button);
        static_cast<QHBoxLayout*>(layout())->addWidget(button, 1);
    }
    // A minimum width of 0 lets the column shrink the row below its titled width, which is what
    // allows resizeEvent to switch to icons.
    QSize minimumSizeHint() const override { return {0, 22}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Starts with the gaps between the buttons, using the same 4 as the layout's spacing. Four
        // buttons have three gaps, or 12 pixels.
        int titled = 4 * (int(buttons_.size()) - 1);
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            // The title goes back on before measuring, since a button showing only its icon would
            // report too small a width. With four hints of 60 the total is 252: a row 252 wide
            // shows titles, one of 251 shows icons on all four.
            buttons_[i]->setLabel(titles_[i]);
            titled += buttons_[i]->sizeHint().width();
        }
        const bool showTitles = titled <= width();
        for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setLabel(showTitles ? titles_[i] : QString());
    }

private:
    std::vector<QString> titles_;
    std::vector<StudioBorderedButton*> buttons_;
};

StudioBorderedButton* smallButton(const QString& title, const QString& symbol, QWidget* parent) {
    auto* button = new StudioBorderedButton(parent);
    button->setLabel(title);
    button->setSymbol(symbol);
    button->setLabelFont(StudioFonts::system(11));
    // Set apart from the label, because LayerRow may blank the label and the button still needs a
    // name for assistive tools.
    button->setAccessibleName(title);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumContentWidth(12);
    return button;
}

// Used by both the constructor and propertyEditorTop(), so that the measured position matches the
// real column.
constexpr int panelSpacing = 12;

// The summary card: the title and the deselect button.
QWidget* summaryCard(StudioLabel*& title, QAbstractButton*& deselect, QWidget* parent) {
    auto* card = new InspectorCard(8, parent);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(10, 8, 10, 8);
    cardRow->setSpacing(6);
    title = new StudioLabel({}, StudioTheme::Role::accent, StudioFonts::system(12, QFont::DemiBold), card);
    cardRow->addWidget(title, 1);
    deselect = new TextButton(L10n::text(QStringLiteral("取消选中")), card);
    cardRow->addWidget(deselect);
    return card;
}

}  // namespace

// Returns the height of the card and the divider plus two gaps. With a card of 34 and a divider of
// 1, that is 34 + 12 + 1 + 12 = 59. Changes to the order or margins at the top of the constructor
// must be repeated here.
int AnnotationSelectionPanel::propertyEditorTop() {
    // Measured by laying out the same column, as the panel does.
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(panelSpacing);
    StudioLabel* title = nullptr;
    QAbstractButton* deselect = nullptr;
    layout->addWidget(summaryCard(title, deselect, &column));
    layout->addWidget(new StudioDivider(&column));
    auto* below = new QWidget(&column);
    layout->addWidget(below);
    column.resize(column.sizeHint());
    // The column is never shown, so the layout has to be activated by hand before y() holds the
    // computed position.
    layout->activate();
    return below->y();
}

AnnotationSelectionPanel::AnnotationSelectionPanel(EditorViewModel& vm, AnnotationTool tool, QWidget* parent)
    : QWidget(parent), vm_(vm) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panelSpacing);

    column->addWidget(summaryCard(title_, deselect_, this));
    connect(deselect_, &QAbstractButton::clicked, this, [this] { vm_.setSelectedAnnotationIDs({}); });

    // The editor exists only if one annotation is selected at this point. refresh() never creates
    // one later.
    if (const std::optional<AnnotationItem> single = vm_.singleSelectedAnnotation()) {
        column->addWidget(new StudioDivider(this));
        editor_ = new AnnotationPropertyEditor(vm_, tool, *single, this);
        column->addWidget(editor_);
    }

    auto* layers = new LayerRow(this);
    const std::array<std::pair<const char*, const char*>, 4> layerTitles{
        {{"置顶", "arrow.up.to.line"}, {"上移", "arrow.up"}, {"下移", "arrow.down"}, {"置底", "arrow.down.to.line"}}};
    // Matched to layerTitles by index, so the two arrays must keep the same order.
    const std::array<void (EditorViewModel::*)(), 4> moves{
        &EditorViewModel::bringSelectedToFront, &EditorViewModel::bringSelectedForward,
        &EditorViewModel::sendSelectedBackward, &EditorViewModel::sendSelectedToBack};
    for (std::size_t i = 0; i < 4; ++i) {
        const QString title = L10n::text(QString::fromUtf8(layerTitles[i].first));
        auto* button = smallButton(title, QString::fromUtf8(layerTitles[i].second), layers);
        InstantTooltip::attach(button, title);
        // The member pointer is copied into the lambda, since the loop variable is gone by the
        // time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, move = moves[i]] { (vm_.*move)(); });
        layers->add(button, title);
        layerButtons_[i] = button;
    }
    layerRow_ = layers;
    column->addWidget(layers);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    duplicate_ = smallButton(L10n::text(QStringLiteral("复制 (⌘D)")), QStringLiteral("plus.square.on.square"), this);
    delete_ = smallButton(L10n::text(QStringLiteral("删除")), QStringLiteral("trash"), this);
    delete_->setTextColor(QColor::fromRgbF(0.92f, 0.26f, 0.24f));
    connect(duplicate_, &QAbstractButton::clicked, this, [this] { vm_.duplicateSelectedAnnotations(); });
    connect(delete_, &QAbstractButton::clicked, this, [this] { vm_.deleteSelectedAnnotations(); });
    actions->addWidget(duplicate_, 1);
    actions->addWidget(delete_, 1);
    column->addLayout(actions);
    // Comes last because refresh() uses the title and the layer row without checking that they
    // exist.
    refresh();
}

void AnnotationSelectionPanel::refresh() {
    const auto& ids = vm_.selectedAnnotationIDs();
    const std::optional<AnnotationItem> single = vm_.singleSelectedAnnotation();
    if (ids.size() == 1) {
        // The generic noun stands in when one id is selected but the view model returns no
        // annotation for it.
        title_->setText(L10n::text(QStringLiteral("已选中：%1$@"),
                                   single ? single->displayTypeName() : L10n::text(QStringLiteral("标注"))));
    } else {
        title_->setText(L10n::text(QStringLiteral("已选中 %1$@ 个标注"), QString::number(ids.size())));
    }
    if (editor_ && single) editor_->refresh(*single);
    // The layer buttons are offered for exactly one selected id. Duplicate and delete stay visible
    // for larger selections.
    layerRow_->setVisible(ids.size() == 1);
}
