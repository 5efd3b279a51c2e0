#include "Views/Combine/CombineWorkspaceView.h"

#include "State/Combine/CombineViewModel.h"
#include "Views/Combine/CombineBottomBar.h"
#include "Views/Combine/CombineFilmstrip.h"
#include "Views/Combine/CombinePreviewStage.h"
#include "Views/Common/DropURLHelper.h"
#include "Views/Common/ImageLoadingIndicator.h"
#include "Views/Common/StudioTheme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioTheme::topBarBackground(this));
        painter.fillRect(rect(), StudioTheme::border(this));
    }
};

}  // namespace

CombineWorkspaceView::CombineWorkspaceView(CombineViewModel& vm, std::function<void()> onCopyOutput,
                                           std::function<void()> onRequestExport, std::function<void()> onSendToEditor,
                                           QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      stage_(new CombinePreviewStage(vm, this)),
      filmstripDivider_(new Hairline(this)),
      filmstrip_(new CombineFilmstrip(vm, this)),
      bottomBar_(new CombineBottomBar(
          vm, {std::move(onSendToEditor), std::move(onCopyOutput), std::move(onRequestExport)}, this)) {
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stage_, 1);
    column->addWidget(filmstripDivider_);
    column->addWidget(filmstrip_);
    column->addWidget(new Hairline(this));
    column->addWidget(bottomBar_);
    // The rows below draw above anything of the stage that reaches beyond it.
    stage_->lower();
    new ImageLoadingIndicator(vm.imageLoader(), stage_);
    connect(&vm, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::items) refresh();
    });
    refresh();
}

void CombineWorkspaceView::refresh() {
    const bool hasItems = vm_ && !vm_->items().empty();
    filmstripDivider_->setVisible(hasItems);
    filmstrip_->setVisible(hasItems);
}

void CombineWorkspaceView::dragEnterEvent(QDragEnterEvent* event) {
    if (!DropURLHelper::carriesFiles(event->mimeData())) return event->ignore();
    stage_->setDropTargeted(true);
    event->acceptProposedAction();
}

void CombineWorkspaceView::dragLeaveEvent(QDragLeaveEvent* event) {
    stage_->setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void CombineWorkspaceView::dropEvent(QDropEvent* event) {
    stage_->setDropTargeted(false);
    // A drop always appends, wherever on the page it lands.
    const bool accepted = DropURLHelper::loadFileURLs(event->mimeData(), [vm = vm_](const QList<QUrl>& urls) {
        if (vm) vm->addImages(urls);
    });
    if (accepted) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}
