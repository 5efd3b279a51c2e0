#include "Views/Editor/EditorWorkspacePage.h"

#include "State/Editor/EditorViewModel.h"
#include "Views/Common/FileDropTarget.h"
#include "Views/Common/ImageLoadingIndicator.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/ChatDiscardAlert.h"
#include "Views/Editor/EditorCanvasArea.h"
#include "Views/Editor/EditorOverlayLayers.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Slot positions in the column.
constexpr int toolBarIndex = 0;
constexpr int bottomBarIndex = 4;

}  // namespace

EditorWorkspacePage::EditorWorkspacePage(EditorViewModel& vm, Actions actions, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      actions_(std::move(actions)),
      column_(new QVBoxLayout(this)),
      area_(new EditorCanvasArea(vm, this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    EditorOverlayLayers::install(*area_, vm);
    vm.confirmDiscardChatEdits = [page = QPointer<QWidget>(this)] {
        return ChatDiscardAlert::ask(page ? page->window() : nullptr);
    };
    column_->addWidget(new StudioDivider(this, true));
    column_->addWidget(area_, 1);
    column_->addWidget(new StudioDivider(this, true));
    // The bars and hairlines draw above anything of the canvas area that reaches beyond it.
    area_->lower();
    new FileDropTarget(this, area_->dropHighlight(), [vm = vm_](const QList<QUrl>& urls) {
        // Not filtered by type: the first file that reads opens; files that do not are named.
        if (vm) vm->addImages(urls);
    });
    new ImageLoadingIndicator(vm.imageLoader(), area_);
}

EditorWorkspacePage::~EditorWorkspacePage() {
    // An edit left open would keep the keyboard of the mode that follows.
    if (vm_) vm_->commitTextEditingIfNeeded();
}

void EditorWorkspacePage::placeInSlot(QPointer<QWidget>& slot, QWidget* bar, int index) {
    if (slot == bar) return;
    if (slot) {
        column_->removeWidget(slot);
        slot->deleteLater();
    }
    slot = bar;
    if (!bar) return;
    bar->setParent(this);
    column_->insertWidget(index, bar);
    bar->show();
    area_->lower();
}

void EditorWorkspacePage::setToolBar(QWidget* bar) { placeInSlot(toolBar_, bar, toolBarIndex); }

void EditorWorkspacePage::setBottomBar(QWidget* bar) {
    placeInSlot(bottomBar_, bar, toolBar_ ? bottomBarIndex : bottomBarIndex - 1);
}
