/*
 * Stacks the stage, filmstrip and bottom bar in one column and connects them through a single view
 * model. Dropped files go straight to that model, not to a child view. The model's change signal
 * then leads back to refresh(), which shows or hides the filmstrip together with the divider above
 * it.
 */
#include "Views/Combine/CombineWorkspaceView.h"

#include "State/Combine/CombineViewModel.h"
#include "Views/Combine/CombineBottomBar.h"
#include "Views/Combine/CombineFilmstrip.h"
#include "Views/Combine/CombinePreviewStage.h"
#include "Views/Common/FileDropTarget.h"
#include "Views/Common/ImageLoadingIndicator.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QVBoxLayout>

CombineWorkspaceView::CombineWorkspaceView(CombineViewModel& vm, std::function<void()> onCopyOutput,
                                           std::function<void()> onRequestExport, std::function<void()> onSendToEditor,
                                           QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      stage_(new CombinePreviewStage(vm, this)),
      filmstripDivider_(new StudioDivider(this, true)),
      filmstrip_(new CombineFilmstrip(vm, this)),
      bottomBar_(new CombineBottomBar(
          vm, {std::move(onSendToEditor), std::move(onCopyOutput), std::move(onRequestExport)}, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the stage has a stretch factor, so it takes the height that a hidden filmstrip frees.
    column->addWidget(stage_, 1);
    column->addWidget(filmstripDivider_);
    column->addWidget(filmstrip_);
    column->addWidget(new StudioDivider(this, true));
    column->addWidget(bottomBar_);
    // The rows below draw above anything of the stage that reaches beyond it.
    stage_->lower();
    // A drop always appends, wherever on the page it lands.
    new FileDropTarget(
        this, [stage = stage_](bool over) { stage->setDropTargeted(over); },
        [vm = vm_](const QList<QUrl>& urls) {
        // The captured pointer is a QPointer and turns null once the view model is destroyed, so a
        // late drop does nothing.
        if (vm) vm->addImages(urls);
        });
    // The combined picture's title band is at its top.
    new ImageLoadingIndicator(vm.imageLoader(), stage_, ImageLoadingIndicator::Edge::bottom);
    connect(&vm, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::items) refresh();
    });
    // The signal reports later changes only, so the starting visibility is set here.
    refresh();
}

void CombineWorkspaceView::refresh() {
    // A destroyed view model counts as having no pictures.
    const bool hasItems = vm_ && !vm_->items().empty();
    filmstripDivider_->setVisible(hasItems);
    filmstrip_->setVisible(hasItems);
}
