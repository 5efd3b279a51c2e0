#pragma once

#include "Models/AppMode.h"
#include "Platform/Clipboard.h"
#include "State/CustomExportPayload.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CaptureCoordinator;
class CaptureSettingsStore;
class EditorViewModel;

// The one object that ties the application together: the current mode, the mode state objects,
// the export sheet state and the capture coordinator. Main thread only.
class KorvaneAppState : public QObject {
    Q_OBJECT

public:
    // Without a clipboard the system's is used.
    explicit KorvaneAppState(bool persistSettings, std::unique_ptr<Clipboard> clipboard = nullptr,
                             QObject* parent = nullptr);
    ~KorvaneAppState() override;

    // The single instance of the run, created with persisted settings on first use.
    static KorvaneAppState& shared();

    AppMode mode() const { return mode_; }
    void setMode(AppMode mode);

    bool isShowingExportSheet() const { return isShowingExportSheet_; }
    void setShowingExportSheet(bool showing);

    const std::optional<CustomExportPayload>& customExportPayload() const { return customExportPayload_; }
    void setCustomExportPayload(std::optional<CustomExportPayload> payload);

    // The folder the export sheet's save panel opens in for the current mode.
    QString defaultExportDirectoryForCurrentMode() const;

    // Created on first use and kept for the rest of the run.
    CaptureCoordinator& captureCoordinator();

    // The application's one settings store, persisting when this state does.
    CaptureSettingsStore& settings() const { return *settings_; }
    Clipboard& clipboard() const { return *clipboard_; }
    // The image editor's state, kept for the whole run.
    EditorViewModel& editorVM() const { return *editorVM_; }

    double lastPinTriggerUptime = 0;

    void startBackgroundServices();
    void openSettings();

    // Files opened from outside (command line, request files).
    void handleIncomingURLs(const QList<QUrl>& urls);

signals:
    void modeChanged(AppMode mode);
    void exportSheetChanged();
    void incomingURLs(const QList<QUrl>& urls);

private:
    AppMode mode_ = AppMode::browse;
    bool isShowingExportSheet_ = false;
    std::optional<CustomExportPayload> customExportPayload_;
    std::unique_ptr<CaptureCoordinator> captureCoordinator_;
    CaptureSettingsStore* settings_;  // child of this object
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<EditorViewModel> editorVM_;  // after the clipboard it uses, so it goes first
};
