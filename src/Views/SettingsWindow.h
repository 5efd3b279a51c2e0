#pragma once

#include <QWidget>

class CaptureSettingsStore;
class ExportFormatOptionsView;

// The settings scene's window: a fixed-size window whose content area is 540 × 580. With a
// settings store it edits the default export options, the same ones the export sheet starts from.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{540, 580};

    explicit SettingsWindow(CaptureSettingsStore* settings = nullptr, QWidget* parent = nullptr);

    ExportFormatOptionsView* exportOptionsView() const { return exportOptionsView_; }

private:
    ExportFormatOptionsView* exportOptionsView_ = nullptr;
};
