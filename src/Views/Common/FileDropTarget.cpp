/*
 * Watches a page's drag events from outside through an event filter, so the page needs no drop
 * handlers of its own. Entering and leaving drive the hover callback, and a drop goes through
 * DropURLHelper to the files callback.
 */
#include "Views/Common/FileDropTarget.h"

#include "Views/Common/DropHighlightView.h"
#include "Views/Common/DropURLHelper.h"

#include <QDropEvent>
#include <QWidget>

FileDropTarget::FileDropTarget(QWidget* page, OnHover onHover, OnFiles onFiles)
    : QObject(page), onHover_(std::move(onHover)), onFiles_(std::move(onFiles)) {
    // Without this Qt sends the page no drag events, and the filter would have nothing to see.
    page->setAcceptDrops(true);
    page->installEventFilter(this);
}

// The lambda keeps the bare highlight pointer, so the highlight must live as long as drags can
// reach the page.
FileDropTarget::FileDropTarget(QWidget* page, DropHighlightView* highlight, OnFiles onFiles)
    : FileDropTarget(
          page, [highlight](bool over) { highlight->setTargeted(over); }, std::move(onFiles)) {}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!DropURLHelper::carriesFiles(enter->mimeData())) {
            enter->ignore();
            // Returning true keeps the page's own handler from seeing the event and changing the
            // answer given here.
            return true;
        }
        onHover_(true);
        enter->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave: onHover_(false); break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no leave event after a drop, so the hover has to be ended here, whether or not
        // the files are taken.
        onHover_(false);
        if (DropURLHelper::loadFileURLs(drop->mimeData(), onFiles_)) {
            drop->acceptProposedAction();
        } else {
            drop->ignore();
        }
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
