#pragma once

#include "Models/ExportFormat.h"
#include "State/ExportSheetRequest.h"
#include "State/ExportSheetState.h"

#include <QDialog>

#include <functional>

class CaptureSettingsStore;
class Clipboard;
class ExportFormatOptionsView;
class QLabel;
class StudioBorderedButton;
class StudioLabel;

// The export sheet: header with the output size, the format options, the size estimate, an error
// line and the copy / cancel / save buttons. Window-modal over its parent; closes itself after a
// finished copy or save, and Esc cancels.
class ExportSheetView : public QDialog {
    Q_OBJECT
public:
    // Chooses the destination file; an empty answer means cancelled.
    using SavePanel = std::function<QString(const QString& defaultName, ExportFormat format, const QString& directory,
                                            QWidget* parent)>;

    ExportSheetView(ExportSheetRequest request, CaptureSettingsStore* settings, Clipboard& clipboard,
                    QWidget* parent = nullptr, ExportSheetState::Encoder encoder = {});

    ExportSheetState& state() const { return *state_; }
    void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }
    // The save button or Return.
    void performSave();

    ExportFormatOptionsView* optionsView() const { return optionsView_; }
    StudioBorderedButton* copyButton() const { return copyButton_; }
    StudioBorderedButton* cancelButton() const { return cancelButton_; }
    StudioBorderedButton* saveButton() const { return saveButton_; }
    QString estimateText() const;
    QString savingBadgeText() const;
    QString errorText() const;
    bool showsTransparencyBadge() const;

    static constexpr int sheetWidth = 450;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    ExportSheetState* state_;
    SavePanel savePanel_;
    ExportFormatOptionsView* optionsView_;
    QWidget* transparencyBadge_;
    QWidget* estimateSpinner_;
    StudioLabel* estimateLabel_;
    QLabel* savingBadge_;
    StudioLabel* noteLabel_;
    QLabel* errorLabel_;
    StudioBorderedButton* copyButton_;
    StudioBorderedButton* cancelButton_;
    StudioBorderedButton* saveButton_;
};
