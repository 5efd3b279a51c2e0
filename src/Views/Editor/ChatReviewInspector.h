#pragma once

#include "Models/Editor/ChatIdentity.h"

#include <QWidget>

#include <map>

class BlurModePicker;
class ChatReview;
class EditorViewModel;
class InspectorToggle;
class QProgressBar;
class StudioBorderedButton;
class StudioLabel;

// The chat review page's content: what is scanned, scanning again, the search for identical items,
// the kinds to hide and how to cover them, progress, counts and hints. It keeps no state: it shows
// the review and calls it (and the editor for a whole-image scan).
class ChatReviewInspector : public QWidget {
    Q_OBJECT
public:
    ChatReviewInspector(EditorViewModel& vm, ChatReview& review, QWidget* parent = nullptr);

    StudioLabel* scopeLine() const { return scopeLine_; }
    StudioBorderedButton* scanWholeButton() const { return scanWhole_; }
    StudioBorderedButton* rescanButton() const { return rescan_; }
    StudioBorderedButton* sampleButton() const { return sample_; }
    StudioLabel* pickPrompt() const { return pickPrompt_; }
    QWidget* methodRow() const { return methodRow_; }
    StudioBorderedButton* byPatternButton() const { return byPattern_; }
    StudioBorderedButton* byTextButton() const { return byText_; }
    InspectorToggle* categorySwitch(ChatIdentity kind) const { return switches_.at(kind); }
    BlurModePicker* modePicker() const { return modePicker_; }
    QProgressBar* progress() const { return progress_; }
    StudioLabel* noCandidates() const { return noCandidates_; }
    StudioLabel* pendingCount() const { return pendingCount_; }
    StudioLabel* usageHint() const { return usageHint_; }
    StudioLabel* matchCount() const { return matchCount_; }

private:
    void refresh();

    ChatReview& review_;
    StudioLabel* scopeLine_;
    StudioBorderedButton* scanWhole_;
    StudioBorderedButton* rescan_;
    StudioBorderedButton* sample_;
    StudioLabel* pickPrompt_;
    QWidget* methodRow_;
    StudioBorderedButton* byPattern_;
    StudioBorderedButton* byText_;
    std::map<ChatIdentity, InspectorToggle*> switches_;
    BlurModePicker* modePicker_;
    QProgressBar* progress_;
    StudioLabel* noCandidates_;
    StudioLabel* pendingCount_;
    StudioLabel* usageHint_;
    StudioLabel* matchCount_;
};
