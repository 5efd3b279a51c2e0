/*
 * Builds the tools for one collage cell and wires each of them to the view model; no edit is
 * stored here. What the controls show comes back through refresh(), which the owner has to call
 * after a change of selection or cell. Zoom, replace and remove address the cell by the cached
 * index_, while turns, mirrors and reset act on the model's own selection. A refresh() after each
 * selection change keeps both groups on the same cell.
 */
#include "Views/Collage/CollageCellSection.h"

#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/DestructiveMark.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A null symbol, tooltip or title leaves that part of the button unset. Title and tooltip are
// looked up through L10n, the symbol name is not. The button has no parent until its layout is
// added to the section's column.
StudioBorderedButton* toolButton(const char* symbol, const char* tooltip, const char* title = nullptr) {
    auto* button = new StudioBorderedButton;
    if (symbol) button->setSymbol(QString::fromUtf8(symbol));
    if (title) button->setLabel(L10n::text(QString::fromUtf8(title)));
    if (tooltip) button->setToolTip(L10n::text(QString::fromUtf8(tooltip)));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

}  // namespace

CollageCellSection::CollageCellSection(CollageViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      header_(new StudioSectionHeader(QString())),
      zoom_(new StudioSliderRow(L10n::text(QStringLiteral("图片缩放")),
                                {100, 400, 5, QStringLiteral("%"), 0, std::nullopt, [this] {
                                     // Resetting the zoom also recentres the image, in a single
                                     // cell update. Zoom is stored as a factor, so 1 here is the
                                     // row's 100 %.
                                     if (!vm_) return;
                                     vm_->updateCell(index_, [](CollageCellContent& c) {
                                         c.zoom = 1;
                                         c.offsetX = 0;
                                         c.offsetY = 0;
                                     });
                                 }})) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(header_);
    column->addWidget(zoom_);
    connect(zoom_, &StudioSliderRow::valueEdited, this, [this](double value) {
        // The row edits percent and the cell stores a factor: 250 becomes 2.5. The offsets stay as
        // they are, unlike in the reset above.
        if (vm_) vm_->updateCell(index_, [value](CollageCellContent& c) { c.zoom = value / 100; });
    });

    auto* turns = new QHBoxLayout;
    turns->setSpacing(6);
    StudioBorderedButton* left = toolButton("rotate.left", "向左旋转 90°");
    StudioBorderedButton* right = toolButton("rotate.right", "向右旋转 90°");
    StudioBorderedButton* mirrorH =
        toolButton("arrow.left.and.right.righttriangle.left.righttriangle.right", "水平反转");
    StudioBorderedButton* mirrorV = toolButton("arrow.up.and.down.righttriangle.up.righttriangle.down", "垂直反转");
    for (StudioBorderedButton* button : {left, right, mirrorH, mirrorV}) {
        button->setSymbolSide(StudioBorderedButton::inspectorSymbolSide);
        turns->addWidget(button, 1);
    }
    column->addLayout(turns);
    connect(left, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->rotateSelectedCell(-1);
    });
    connect(right, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->rotateSelectedCell(1);
    });
    connect(mirrorH, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->flipSelectedCellHorizontal();
    });
    connect(mirrorV, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->flipSelectedCellVertical();
    });

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    StudioBorderedButton* replace = toolButton(nullptr, nullptr, "替换");
    StudioBorderedButton* reset = toolButton(nullptr, nullptr, "重置");
    StudioBorderedButton* remove = toolButton("trash", "移出该格图片");
    DestructiveMark::mark(*remove);
    // Replaces the expanding policy from toolButton(), so the icon keeps its own width and the two
    // text buttons share the rest.
    remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    actions->addWidget(replace, 1);
    actions->addWidget(reset, 1);
    actions->addWidget(remove);
    column->addLayout(actions);
    connect(replace, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->pickImage(index_);
    });
    connect(reset, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->resetSelectedCellTransform();
    });
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->clearCell(index_);
    });
    refresh();
}

void CollageCellSection::refresh() {
    // vm_ is a QPointer, so a destroyed model reads as no selection and hides the section.
    const std::optional<CollageCellContent> cell = vm_ ? vm_->selectedCell() : std::nullopt;
    setVisible(cell.has_value());
    // Returning here leaves index_ at the last cell shown.
    if (!cell) return;
    // Relies on selectedCell() having a value only when selectedCellIndex() has one too.
    index_ = *vm_->selectedCellIndex();
    // Indices start at 0 but the title counts from 1, so cell 0 reads #1.
    header_->setTitle(L10n::text(QStringLiteral("当前格子 #%1$@"), QString::number(index_ + 1)));
    zoom_->setValue(cell->zoom * 100);
}
