#pragma once

#include "Views/Common/StudioButton.h"

class ChatReview;
class EditorViewModel;
class InspectorDetailPage;
class StudioBorderedButton;
class StudioLabel;

// The inspector's pieces of the chat screenshot privacy review: the drill-down page shown while a
// review is open, and the row of the blur tool's panel that opens one.
namespace ChatReviewPage {

// Back leaves the review (asking first when it has edits); the footer counts the covered regions
// and applies them.
InspectorDetailPage* make(EditorViewModel& vm, ChatReview& review, QWidget* parent);

}  // namespace ChatReviewPage

// "聊天截图隐私" with a shield and a chevron, the whole row clickable.
class ChatReviewEntryRow : public StudioButton {
    Q_OBJECT
public:
    explicit ChatReviewEntryRow(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
