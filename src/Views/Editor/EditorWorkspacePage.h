#pragma once

#include "State/Editor/EditorViewModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class EditorCanvasArea;
class QVBoxLayout;

// The editor mode's page, a column: the annotation tool bar, a hairline, the canvas area, a
// hairline and the bottom control bar. The bars are placed by their owners through the two slots.
// The whole page takes dropped files; the first one is opened.
class EditorWorkspacePage : public QWidget {
    Q_OBJECT
public:
    // The main window's actions, handed on to the bottom control bar.
    struct Actions {
        std::function<void()> onOpenImage;
        std::function<void()> onCopyOutput;
        std::function<void()> onSaveOverwrite;
        std::function<void()> onRequestExport;
    };

    EditorWorkspacePage(EditorViewModel& vm, Actions actions, QWidget* parent = nullptr);
    ~EditorWorkspacePage() override;

    EditorViewModel& vm() const { return *vm_; }
    const Actions& actions() const { return actions_; }
    EditorCanvasArea* canvasArea() const { return area_; }
    // Replaces what the slot shows (none: the slot is empty and takes no room).
    void setToolBar(QWidget* bar);
    void setBottomBar(QWidget* bar);
    QWidget* toolBar() const { return toolBar_; }
    QWidget* bottomBar() const { return bottomBar_; }

private:
    void placeInSlot(QPointer<QWidget>& slot, QWidget* bar, int index);

    QPointer<EditorViewModel> vm_;
    Actions actions_;
    QVBoxLayout* column_;
    EditorCanvasArea* area_;
    QPointer<QWidget> toolBar_;
    QPointer<QWidget> bottomBar_;
};
