#pragma once

#include "Models/Editor/ActiveEditorTool.h"
#include "State/Editor/ChatReview.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ChatReviewEntryRow;
class ChoiceChip;
class EditorViewModel;
class QScrollArea;
class QVBoxLayout;
class StudioButton;

// The editor's inspector pane: the bar of the five geometry tools, then a placeholder while no image
// is open, or the current tool's panel. It keeps no state: everything comes from the view model.
// A panel is built when its tool becomes current and updates itself in place after that.
class EditorInspectorView : public QWidget {
    Q_OBJECT
public:
    // Builds the panel of an annotation tool (the annotation inspector).
    using AnnotationPanelFactory = std::function<QWidget*(EditorViewModel& vm, AnnotationTool tool, QWidget* parent)>;

    explicit EditorInspectorView(EditorViewModel& vm, QWidget* parent = nullptr);

    void setAnnotationPanelFactory(AnnotationPanelFactory factory);

    const std::vector<StudioButton*>& toolButtons() const { return toolButtons_; }
    bool isToolButtonSelected(EditorTool tool) const;
    QWidget* placeholder() const { return placeholder_; }
    QScrollArea* panelArea() const { return panelArea_; }
    // The panel shown for the current tool; none while the placeholder shows.
    QWidget* currentPanel() const { return panel_; }
    // The chat review page while a review is open, and the blur tool's row that opens one.
    QWidget* chatReviewPage() const { return chatPage_; }
    ChatReviewEntryRow* chatReviewEntry() const { return chatEntry_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showPanel();
    void showChatReviewPage(bool shown);
    QWidget* buildPanel(const ActiveEditorTool& tool);

    EditorViewModel& vm_;
    AnnotationPanelFactory annotationPanels_;
    std::vector<StudioButton*> toolButtons_;
    QWidget* placeholder_;
    QScrollArea* panelArea_;
    QVBoxLayout* panelColumn_;
    QWidget* panel_ = nullptr;
    std::optional<ActiveEditorTool> panelTool_;
    ChatReviewEntryRow* chatEntry_;
    QPointer<QWidget> chatPage_;
    QPointer<ChatReview> chatPageReview_;
};
