/*
 * Builds a column with a row of geometry tool buttons above one area that shows a placeholder, a
 * chat review page or the current tool's panel. Clicks only change the view model; its change
 * signal then leads back to refresh, which derives selection and visibility from the model.
 * Refresh delegates to showPanel and showChatReviewPage, which replace their widget only when the
 * tool or the review differs from the one it was built for. The buttons are kept in the order of
 * allCases, and later lookups pair the two by index.
 */
#include "Views/Editor/EditorInspectorView.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/SelectableTile.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/AnnotationInspectorView.h"
#include "Views/Editor/ChatReviewPage.h"
#include "Views/Editor/CropInspector.h"
#include "Views/Editor/FlipInspector.h"
#include "Views/Editor/InspectorDetailPage.h"
#include "Views/Editor/ResizeInspector.h"
#include "Views/Editor/RotateInspector.h"
#include "Views/Editor/StraightenInspector.h"
#include "Views/Common/SymbolImage.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A tool of the bar: icon over caption; accent-filled and white while its tool is current.
class ToolButton : public SelectableTile {
public:
    ToolButton(EditorTool tool, QWidget* parent)
        : SelectableTile(parent), symbol_(EditorTools::systemImage(tool)), title_(EditorTools::displayName(tool)) {
        setAccessibleName(title_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A small minimum lets the row shrink with a narrow pane; the caption then adapts in
        // paintEvent.
        setMinimumWidth(10);
    }

    // The height adds up top padding, icon, gap, caption and bottom padding: 52 in total.
    // paintEvent places icon and caption with the same numbers, so both must change together.
    QSize sizeHint() const override { return {56, 8 + 18 + 4 + 14 + 8}; }
    QSize minimumSizeHint() const override { return {10, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::rect(painter, QRectF(rect()), 8,
                          isSelected() ? StudioTheme::accent(this)
                                       : StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.6));
        const QColor ink = isSelected() ? QColor(Qt::white) : StudioTheme::subtleText(this);
        SymbolIcons::paint(painter, QRectF((width() - 18) / 2.0, 8, 18, 18), symbol_, ink);
        // One line that may shrink to 80 % before it is cut; the longest title of the row decides,
        // so the five titles keep one size.
        QFont font = StudioFonts::system(10.5, isSelected() ? QFont::DemiBold : QFont::Normal);
        // Measured in the bolder weight even for an unselected button, so selecting a tool doesn't
        // change the caption size.
        const QFontMetricsF widest(StudioFonts::system(10.5, QFont::DemiBold));
        double natural = 0;
        for (const EditorTool tool : allCases<EditorTool>()) {
            natural = std::max(natural, widest.horizontalAdvance(EditorTools::displayName(tool)));
        }
        const double room = width() - 4;
        // With a width of 56 the room is 52. A widest title of 60 scales the font by about 0.87;
        // one of 80 would need 0.65, is held at 0.8, and whatever still doesn't fit is elided.
        if (natural > room) font.setPointSizeF(font.pointSizeF() * std::max(0.8, room / natural));
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(2, 8 + 18 + 4, room, 14), Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(title_, Qt::ElideRight, room));
    }

private:
    QString symbol_;
    QString title_;
};

// The default panel factory, used until another one is set and again when an empty one is passed.
QWidget* annotationInspector(EditorViewModel& vm, AnnotationTool tool, QWidget* parent) {
    return new AnnotationInspectorView(vm, tool, parent);
}

QWidget* buildPlaceholder(QWidget* parent) {
    auto* placeholder = new QWidget(parent);
    auto* column = new QVBoxLayout(placeholder);
    column->setSpacing(10);
    column->addStretch();
    column->addWidget(
        new SymbolImage(QStringLiteral("photo.badge.plus"), 32, StudioTheme::Role::subtleText, placeholder), 0,
        Qt::AlignHCenter);
    auto* text = new StudioLabel(L10n::text(QStringLiteral("先打开一张图片开始编辑")), StudioTheme::Role::subtleText,
                                 StudioFonts::system(12.5), placeholder);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    return placeholder;
}

}  // namespace

// Creates the fixed widgets once; only the panel and the review page are built later. The closing
// refresh is needed because the signal reports changes, not the state at construction.
EditorInspectorView::EditorInspectorView(EditorViewModel& vm, QWidget* parent)
    : QWidget(parent), vm_(vm), annotationPanels_(annotationInspector) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 10, 10, 10);
    bar->setSpacing(5);
    for (const EditorTool tool : allCases<EditorTool>()) {
        auto* button = new ToolButton(tool, this);
        InstantTooltip::attach(button, EditorTools::displayName(tool), std::nullopt, StudioTooltipEdge::bottom);
        connect(button, &QAbstractButton::clicked, this,
                [this, tool] { vm_.setActiveTool(ActiveEditorTool::geometry(tool)); });
        bar->addWidget(button, 1);
        toolButtons_.push_back(button);
    }
    column->addLayout(bar);
    column->addWidget(new StudioDivider(this));

    placeholder_ = buildPlaceholder(this);
    column->addWidget(placeholder_, 1);

    panelArea_ = new QScrollArea(this);
    panelArea_->setFrameShape(QFrame::NoFrame);
    panelArea_->setWidgetResizable(true);
    panelArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelArea_->viewport()->setAutoFillBackground(false);
    // Needs no parent here, because the scroll area takes ownership in setWidget.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    panelColumn_ = new QVBoxLayout(content);
    panelColumn_->setContentsMargins(16, 16, 16, 16);
    panelColumn_->setSpacing(0);
    chatEntry_ = new ChatReviewEntryRow(content);
    connect(chatEntry_, &QAbstractButton::clicked, this, [this] { vm_.startChatReview(false); });
    panelColumn_->addWidget(chatEntry_);
    // The stretch takes up spare height, so the panel, inserted at index 0, and the chat row below
    // it stay at the top.
    panelColumn_->addStretch();
    panelArea_->setWidget(content);
    column->addWidget(panelArea_, 1);

    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        // Only these fields affect which widgets are shown; other changes are left to the panels.
        if (field == EditorViewModel::Field::document || field == EditorViewModel::Field::currentTool ||
            field == EditorViewModel::Field::chatReview) {
            refresh();
        }
    });
    refresh();
}

void EditorInspectorView::setAnnotationPanelFactory(AnnotationPanelFactory factory) {
    annotationPanels_ = factory ? std::move(factory) : AnnotationPanelFactory(annotationInspector);
    // The panel shown so far came from the old factory.
    panelTool_.reset();
    refresh();
}

bool EditorInspectorView::isToolButtonSelected(EditorTool tool) const {
    const auto tools = allCases<EditorTool>();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (tools[i] == tool) return static_cast<ToolButton*>(toolButtons_[i])->isSelected();
    }
    return false;
}

// Can be run at any time, as it sets everything from the current state. With an annotation tool
// active, geometry is empty and equals no entry, so no button is selected.
void EditorInspectorView::refresh() {
    const std::optional<EditorTool> geometry = vm_.activeTool().geometryTool();
    const auto tools = allCases<EditorTool>();
    for (std::size_t i = 0; i < tools.size(); ++i)
        static_cast<ToolButton*>(toolButtons_[i])->setSelected(geometry == tools[i]);
    const bool open = vm_.document().has_value();
    placeholder_->setVisible(!open);
    showChatReviewPage(open && vm_.chatReview());
    panelArea_->setVisible(open && !vm_.chatReview());
    chatEntry_->setVisible(vm_.activeTool() == ActiveEditorTool::annotation(AnnotationTool::blurErase));
    if (open) {
        showPanel();
    } else if (panel_) {
        // Deletion is deferred because the change may have been triggered from within the panel,
        // whose code could still be running.
        panel_->deleteLater();
        panel_ = nullptr;
        panelTool_.reset();
    }
}

void EditorInspectorView::showPanel() {
    // The same tool keeps its panel: it follows the state in place, so a drag in it goes on.
    if (panelTool_ == vm_.activeTool()) return;
    if (panel_) {
        // The old panel exists until the event loop deletes it, so it is hidden first; otherwise
        // both panels would take up space in the column.
        panel_->hide();
        panel_->deleteLater();
    }
    panelTool_ = vm_.activeTool();
    panel_ = buildPanel(*panelTool_);
    panelColumn_->insertWidget(0, panel_);
}

void EditorInspectorView::showChatReviewPage(bool shown) {
    ChatReview* review = shown ? vm_.chatReview() : nullptr;
    // The page is kept only for the same, still existing review. The last test matters when the
    // review was destroyed: the QPointer is then null and equals a null argument, and without the
    // test the old page would stay.
    if (chatPage_ && chatPageReview_ == review && review) return;
    if (chatPage_) {
        chatPage_->hide();
        chatPage_->deleteLater();
    }
    chatPage_ = nullptr;
    chatPageReview_ = review;
    if (!review) return;
    chatPage_ = ChatReviewPage::make(vm_, *review, this);
    // Inserting at the panel area's own index puts the page directly before it. The cast holds
    // because the constructor installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(panelArea_), chatPage_, 1);
}

QWidget* EditorInspectorView::buildPanel(const ActiveEditorTool& tool) {
    QWidget* host = panelArea_->widget();
    if (const std::optional<AnnotationTool> annotation = tool.annotationTool()) {
        return annotationPanels_(vm_, *annotation, host);
    }
    // Reached only when there is no annotation tool; the dereference relies on a geometry tool
    // being set in that case.
    switch (*tool.geometryTool()) {
    case EditorTool::crop: return new CropInspector(vm_, host);
    case EditorTool::flip: return new FlipInspector(vm_, host);
    case EditorTool::rotate: return new RotateInspector(vm_, host);
    case EditorTool::straighten: return new StraightenInspector(vm_, host);
    case EditorTool::resize: return new ResizeInspector(vm_, host);
    }
    // The switch handles the five tools; this empty widget covers any other value, so showPanel
    // still gets something to insert.
    return new QWidget(host);
}

void EditorInspectorView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioTheme::panelBackground(this));
}
