#pragma once

#include <QWidget>

class EditorViewModel;
class QProgressBar;
class SegmentedChoice;
class StudioBorderedButton;
class StudioLabel;
class StudioSectionHeader;

// The blur and erase tool's text section: what recognition found, what a drag covers, and the two
// commands that cover all recognised text.
class BlurEraseTextPanel : public QWidget {
    Q_OBJECT
public:
    explicit BlurEraseTextPanel(EditorViewModel& vm, QWidget* parent = nullptr);

    void refresh();
    StudioSectionHeader* header() const { return header_; }
    SegmentedChoice* scopePicker() const { return scope_; }
    StudioLabel* hintLabel() const { return hint_; }
    StudioBorderedButton* blurAllButton() const { return blurAll_; }
    StudioBorderedButton* eraseAllButton() const { return eraseAll_; }
    QProgressBar* spinner() const { return spinner_; }

private:
    EditorViewModel& vm_;
    StudioSectionHeader* header_;
    QProgressBar* spinner_;
    SegmentedChoice* scope_;
    StudioLabel* hint_;
    StudioBorderedButton* blurAll_;
    StudioBorderedButton* eraseAll_;
};
