#pragma once

#include "Engine/Collage/CollageRenderer.h"
#include "Models/AspectPreset.h"
#include "Models/Collage/CollageLayoutGraph.h"
#include "Models/Collage/CollageSettings.h"
#include "Models/Collage/CollageTemplate.h"
#include "Models/Collage/CollageTemplateCategory.h"
#include "State/FirstReadableFile.h"
#include "State/ImageLoader.h"
#include "State/Mode.h"
#include "State/OpenPanelRequest.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

class Clipboard;

// The collage mode's one state object: template, edited layout, cell images, canvas settings,
// stage zoom and the transient message. renderVersion grows by one for every change the canvas
// draws. Main thread only; nothing is persisted.
class CollageViewModel final : public QObject, public Mode {
    Q_OBJECT

public:
    enum class Field {
        selectedCountFilter,
        selectedCategoryFilter,
        selectedTemplate,
        activeLayout,
        cells,
        selectedCellIndex,
        settings,
        selectedAspectPreset,
        zoomScale,
        isFitToWindow,
        fittedScale,
        toastMessage,
        renderVersion
    };
    using Cells = CollageRenderer::Cells;

    explicit CollageViewModel(Clipboard& clipboard, QObject* parent = nullptr);

    // Runs a modal open panel; the chosen files, none when cancelled.
    std::function<QList<QUrl>(const OpenPanelRequest&)> runOpenPanel;
    // Runs the action after the delay on the main thread; tests drive their own clock.
    std::function<void(int milliseconds, std::function<void()>)> schedule;

    static constexpr int toastMilliseconds = 2400;
    static constexpr double thumbnailMaxEdge = 1200;

    // Fields.
    const std::optional<int>& selectedCountFilter() const { return selectedCountFilter_; }
    void setSelectedCountFilter(std::optional<int> filter);
    const std::optional<CollageTemplateCategory>& selectedCategoryFilter() const { return selectedCategoryFilter_; }
    void setSelectedCategoryFilter(std::optional<CollageTemplateCategory> filter);
    const CollageTemplate& selectedTemplate() const { return selectedTemplate_; }
    const CollageLayoutGraph& activeLayout() const { return activeLayout_; }
    const Cells& cells() const { return cells_; }
    const std::optional<int>& selectedCellIndex() const { return selectedCellIndex_; }
    void setSelectedCellIndex(std::optional<int> index);
    const CollageSettings& settings() const { return settings_; }
    // For the inspector's fields and sliders: writes and counts a redraw when the value changed.
    void editSettings(const std::function<void(CollageSettings&)>& edit);
    AspectPreset selectedAspectPreset() const { return selectedAspectPreset_; }
    void setSelectedAspectPreset(AspectPreset preset);
    double zoomScale() const { return zoom_.scale; }
    void setZoomScale(double scale);
    bool isFitToWindow() const { return zoom_.fitToWindow; }
    void setIsFitToWindow(bool fit);
    double fittedScale() const { return zoom_.fittedScale; }
    void setFittedScale(double scale);
    const std::optional<QString>& toastMessage() const { return toastMessage_; }
    int renderVersion() const { return renderVersion_; }

    // Templates and layout.
    QList<CollageTemplate> filteredTemplates() const;
    int filledCellCount() const;
    std::optional<CollageCellContent> selectedCell() const;
    void selectTemplate(const CollageTemplate& chosen);
    void applyLayout(const CollageLayoutGraph& layout);
    void resetLayoutDividers();
    void showToast(const QString& message);

    // Images and cells. Files are read off the interface thread, through imageLoader(): the calls
    // return at once and the pictures land in their cells as they arrive, in the order given; the
    // message comes when the last has arrived (or the load was cancelled). A new call ends the one
    // still loading with what it has read.
    void addImagesDialog();
    void addImages(const QList<QUrl>& urls) override;
    void replaceImages(const QList<QUrl>& urls);
    void pickImage(int cellIndex);
    void setImage(const QUrl& url, int cellIndex);
    ImageLoader& imageLoader() { return *loader_; }
    ImageLoader* pictureLoader() override { return loader_; }
    // Reads the clipboard off the interface thread; the image lands when it has arrived.
    void pasteIntoSelectedCell();
    // True while a paste waits for the clipboard or decodes what it brought.
    bool isPasting() const { return pastes_ > 0; }
    void swapCells(int a, int b);
    void clearCell(int cellIndex);
    void clearAllCells();
    void updateCell(int cellIndex, const std::function<void(CollageCellContent&)>& mutate);
    void zoomSelectedCell(double factor);
    void rotateSelectedCell(int deltaTurns);
    void flipSelectedCellHorizontal();
    void flipSelectedCellVertical();
    void resetSelectedCellTransform();

    // Size, export and zoom.
    void applyAspectPreset(AspectPreset preset);
    void swapCanvasDimensions();
    // The finished picture at full size; none when its bitmap cannot be made.
    std::optional<QImage> renderExportImage() const;
    void copyToClipboard();
    // The source files of the cells in ascending cell order (pasted images have none).
    QStringList cellSourcePaths() const;

    // As a mode of the main window.
    void paste() override { pasteIntoSelectedCell(); }
    bool hasOutput() const override { return !cells_.isEmpty(); }
    void copyOutput() override { copyToClipboard(); }
    std::optional<OutputRender> outputRender() override;
    OutputJob& outputJob() override { return outputJob_; }
    ExportSheetRequest exportRequest() override;
    QString defaultExportDirectory() const override;
    bool canZoom() const override { return true; }
    ZoomState zoomState() const override { return zoom_; }
    std::optional<QSize> dimensions() const override { return QSize(settings_.canvasWidth, settings_.canvasHeight); }
    void openFiles() override { addImagesDialog(); }

signals:
    void changed(CollageViewModel::Field field);

protected:
    void setZoomState(const ZoomState& zoom) override;

private:
    OutputJob outputJob_;
    // The canvas as it is now, with or without pictures, to be drawn on a worker.
    OutputRender canvasRender() const;
    void notify(Field field) { emit changed(field); }
    void bumpRenderVersion();
    void setCells(Cells cells);
    void setActiveLayout(CollageLayoutGraph layout);
    void setSelectedTemplate(const CollageTemplate& chosen);
    void setToastMessage(std::optional<QString> message);
    void updateSelectedCell(const std::function<void(CollageCellContent&)>& mutate);
    // Made from the image when no thumbnail is given.
    CollageCellContent freshContent(const QString& sourcePath, const QImage& image, const QImage& thumbnail = {}) const;
    // A file's picture: the working copy for the preview; the full picture stays in the file unless
    // the working copy already is the whole of it.
    CollageCellContent fileContent(const QString& sourcePath, const LoadedPicture& picture) const;

    // The adding in progress, and what it started from.
    struct Adding {
        enum class Kind { add, replace, cell };
        Kind kind = Kind::add;
        int cell = 0;
        Cells before;
        CollageTemplate startTemplate;
        CollageLayoutGraph startLayout;
        QList<CollageCellContent> read;  // in the order given
        qsizetype failed = 0;
        int toastsBefore = 0;
        bool begun = false;  // its turn came
    };
    void startAdding(Adding::Kind kind, const QList<QUrl>& urls, int cell = 0);
    void beginAdding(int load);
    void takeLoaded(const ImageLoadResult& result);
    void finishAdding(int load, bool cancelled);
    // Puts the pictures read so far where an adding of `expected` pictures puts them: the newest one,
    // or all of them when the template changes.
    void arrangeAdding(Adding& adding, qsizetype expected, bool placeNewest);
    void showToast(const QString& message, bool countsAsOther);
    // With the message, and after it what `failures` names.
    void placePasted(const CollageCellContent& content, std::optional<int> chosenCell, const QString& failures);

    Clipboard& clipboard_;
    std::optional<int> selectedCountFilter_;
    std::optional<CollageTemplateCategory> selectedCategoryFilter_;
    CollageTemplate selectedTemplate_;
    CollageLayoutGraph activeLayout_;
    Cells cells_;
    std::optional<int> selectedCellIndex_;
    CollageSettings settings_;
    AspectPreset selectedAspectPreset_ = AspectPreset::square;
    ZoomState zoom_;
    std::optional<QString> toastMessage_;
    int renderVersion_ = 0;
    int pastes_ = 0;  // the newest paste's number while it runs
    ImageLoader* loader_;
    FirstReadableFile filePaste_;  // a paste's listed files
    // By the loader's number of their load; several may wait for their turn.
    std::map<int, Adding> addings_;
    int toastsShown_ = 0;  // not counting the addings' own
};
