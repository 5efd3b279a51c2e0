#pragma once

#include "Models/AppMode.h"
#include "Platform/Clipboard.h"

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

// An export request that replaces the current mode's standard export while the sheet is shown.
struct CustomExportPayload {
    QString title;
    QString defaultFileName;
    QImage image;
    std::function<void(const QString&)> onExported;
};

// The one object that ties the application together: the current mode, the mode state objects,
// the export sheet state and the capture coordinator. Main thread only.
class KorvaneAppState : public QObject {
    Q_OBJECT

public:
    // Without a clipboard the system's is used.
    explicit KorvaneAppState(bool persistSettings, std::unique_ptr<Clipboard> clipboard = nullptr, QObject* parent = nullptr);
    ~KorvaneAppState() override;

    // The single instance of the run, created with persisted settings on first use.
    static KorvaneAppState& shared();

    AppMode mode() const { return m_mode; }
    void setMode(AppMode mode);

    bool isShowingExportSheet() const { return m_isShowingExportSheet; }
    void setShowingExportSheet(bool showing);

    const std::optional<CustomExportPayload>& customExportPayload() const { return m_customExportPayload; }
    void setCustomExportPayload(std::optional<CustomExportPayload> payload);

    // Created on first use and kept for the rest of the run.
    CaptureCoordinator& captureCoordinator();

    // The application's one settings store, persisting when this state does.
    CaptureSettingsStore& settings() const { return *m_settings; }
    Clipboard& clipboard() const { return *m_clipboard; }
    // The image editor's state, kept for the whole run.
    EditorViewModel& editorVM() const { return *m_editorVM; }

    double lastPinTriggerUptime = 0;
    bool persistsSettings() const { return m_persistSettings; }

    void startBackgroundServices();
    void openSettings();

    // Files opened from outside (command line, request files).
    void handleIncomingURLs(const QList<QUrl>& urls);

signals:
    void modeChanged(AppMode mode);
    void exportSheetChanged();
    void incomingURLs(const QList<QUrl>& urls);

private:
    AppMode m_mode = AppMode::browse;
    bool m_isShowingExportSheet = false;
    std::optional<CustomExportPayload> m_customExportPayload;
    std::unique_ptr<CaptureCoordinator> m_captureCoordinator;
    bool m_persistSettings;
    CaptureSettingsStore* m_settings;  // child of this object
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<EditorViewModel> m_editorVM;  // after the clipboard it uses, so it goes first
};
