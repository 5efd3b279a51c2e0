#pragma once

#include <QWidget>

class ExportFormatOptionsView;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class SettingsWindowState;
class StudioBorderedButton;

// The save tab: the folder captures are saved into, the file-name template with its insert chips
// and a live preview, the default export options (shared with the export sheet) and automatic
// saving. Every control writes the settings store at once.
class SaveSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit SaveSettingsTab(SettingsWindowState& state, QWidget* parent = nullptr);

    // The name a 1440 × 900 capture would get now under the stored template and format.
    QString previewName() const;

    QString shownFolder() const;
    QString shownPreview() const;
    QLabel* folderMessage() const { return folderMessage_; }
    QLineEdit* templateField() const { return template_; }
    StudioBorderedButton* chooseFolderButton() const { return chooseFolder_; }
    StudioBorderedButton* resetFolderButton() const { return resetFolder_; }
    StudioBorderedButton* resetTemplateButton() const { return resetTemplate_; }
    QList<QAbstractButton*> chips() const { return chips_; }
    ExportFormatOptionsView* exportOptionsView() const { return exportOptions_; }
    QCheckBox* autoSaveToggle() const { return autoSave_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class MiddleElidedText;
    QWidget* folderCard();
    QWidget* templateCard();
    QWidget* exportCard();
    void refresh();

    SettingsWindowState& state_;
    MiddleElidedText* folder_ = nullptr;
    QLabel* folderMessage_ = nullptr;
    StudioBorderedButton* chooseFolder_ = nullptr;
    StudioBorderedButton* resetFolder_ = nullptr;
    QLineEdit* template_ = nullptr;
    StudioBorderedButton* resetTemplate_ = nullptr;
    MiddleElidedText* preview_ = nullptr;
    QList<QAbstractButton*> chips_;
    ExportFormatOptionsView* exportOptions_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
};
