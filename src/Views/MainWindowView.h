#pragma once

#include "Models/AppMode.h"
#include "State/ExportSheetRequest.h"
#include "Views/WindowToolbarContent.h"

#include <QWidget>

#include <functional>

class ExportSheetView;
class KorvaneAppState;
class ApplicationKeyMonitor;
class StudioPanelSplitter;
class QHBoxLayout;

// The main window's content: the header band, a divider, and the current mode's page with, for
// every mode but browse, the splitter and the inspector pane. The inspector width is transient
// (316 at start, 264…480 by dragging) and shared by the three inspectors.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    using PaneFactory = std::function<QWidget*(AppMode mode, QWidget* parent)>;

    explicit MainWindowView(KorvaneAppState& appState, QWidget* parent = nullptr);

    // The pages and inspectors of the modes; until a mode has its own, an empty page with the
    // drop zone and an empty inspector stand in (the editor has its workspace page).
    void setPageFactory(PaneFactory factory);
    void setInspectorFactory(PaneFactory factory);
    // What the band shows and does beyond the mode tabs (pin, drag-out, size, zoom).
    void setToolbarReadoutProvider(std::function<WindowToolbarReadout(AppMode)> provider);
    void setToolbarActions(WindowToolbarActions actions);
    // Runs on every mode change after the first show, with the new mode.
    void setModeChangeHandler(std::function<void(AppMode)> handler) { onModeChanged_ = std::move(handler); }

    void refreshToolbar();

    // What the export sheet shows and does now: the custom request when one is set, otherwise the
    // current mode's output. The callbacks read the mode's state when the sheet calls them.
    // The sheet on screen while the application state asks for it, else none.
    ExportSheetView* exportSheetView() const { return exportSheetView_; }

    double inspectorWidth() const { return inspectorWidth_; }
    void setInspectorWidth(double width);
    WindowToolbarContent* toolbar() const { return toolbar_; }
    QWidget* stagePane() const { return stage_; }
    QWidget* inspectorPane() const { return inspector_; }
    StudioPanelSplitter* splitter() const { return splitter_; }
    ApplicationKeyMonitor* keyMonitor() const { return keyMonitor_; }

    static constexpr double defaultInspectorWidth = 316;
    static constexpr double minInspectorWidth = 264;
    static constexpr double maxInspectorWidth = 480;
    static constexpr int minimumStageWidth = 520;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildPanes();
    // The editor's workspace page; an empty page with the drop zone for modes without their own.
    QWidget* defaultPage(AppMode mode, QWidget* parent);
    void showPanes();
    QWidget* defaultInspector(AppMode mode, QWidget* parent);
    void onModeChanged(AppMode mode);
    void syncExportSheet();

    KorvaneAppState& appState_;
    WindowToolbarContent* toolbar_;
    ApplicationKeyMonitor* keyMonitor_ = nullptr;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QWidget* stage_ = nullptr;
    StudioPanelSplitter* splitter_ = nullptr;
    QWidget* inspector_ = nullptr;
    double inspectorWidth_ = defaultInspectorWidth;
    PaneFactory pageFactory_;
    PaneFactory inspectorFactory_;
    std::function<WindowToolbarReadout(AppMode)> readoutProvider_;
    std::function<void(AppMode)> onModeChanged_;
    ExportSheetView* exportSheetView_ = nullptr;
};
