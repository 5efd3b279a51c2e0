#pragma once

#include "Models/AppMode.h"
#include "Models/ShortcutKeyPress.h"
#include "Models/ZoomState.h"
#include "State/ExportSheetRequest.h"
#include "State/OutputJob.h"
#include "State/OutputRender.h"
#include "State/ModeKeyContext.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class ImageLoader;

// The picture a mode puts out for a pin or a drag, with the name it goes by.
struct ModeOutput {
    QImage image;
    QString name;
};

// What every mode of the main window answers the same way: the edit commands, its output (copy,
// pin, drag, export, copy on close), zoom, the picture's size and adding pictures. The application
// asks the current mode; a mode says what it cannot do through the `can…` answers, which also
// enable the menu items.
class Mode {
public:
    virtual ~Mode() = default;

    // Edit commands outside text fields.
    virtual bool canUndo() const { return false; }
    virtual void undo() {}
    virtual bool canRedo() const { return false; }
    virtual void redo() {}
    virtual bool canSelectAll() const { return false; }
    virtual void selectAll() {}
    // The clipboard's picture or files, read by the shared clipboard reader.
    virtual void paste() = 0;
    // The mode a paste goes to instead of this one, if any.
    virtual std::optional<AppMode> pasteTarget() const { return std::nullopt; }

    // Output.
    virtual bool hasOutput() const = 0;
    // Draws the output off the interface thread and copies it when it is ready.
    virtual void copyOutput() = 0;
    // The output as it is now, to be drawn on a worker; none when there is nothing to put out.
    virtual std::optional<OutputRender> outputRender() = 0;
    // Where the mode's copy, pin, drag and send draw their picture: one at a time, with progress.
    virtual OutputJob& outputJob() = 0;
    // The output drawn here and now, for closing the window, which cannot wait for a worker.
    std::optional<ModeOutput> renderOutput();
    // What closing the window copies when the settings ask for it.
    virtual std::optional<QImage> renderOutputForClose();
    // Readies the mode for the export sheet; false when the sheet must not open now.
    virtual bool prepareExport() { return true; }
    // The export sheet's request for this mode's output.
    virtual ExportSheetRequest exportRequest() = 0;
    virtual QString defaultExportDirectory() const = 0;
    // Saves over the opened file where the mode can; false when it did not.
    virtual bool saveOverwriteOriginal() { return false; }

    // Zoom, along the one ladder.
    virtual bool canZoom() const = 0;
    virtual ZoomState zoomState() const = 0;
    virtual double effectiveZoomScale() const { return zoomState().effectiveScale(); }
    virtual bool isActualSizeMode() const { return zoomState().isActualSize(); }
    // Whether the band shows "fit" as the zoom.
    virtual bool showsFitToWindow() const { return zoomState().fitToWindow; }
    virtual std::pair<double, double> zoomBounds() const;
    virtual void zoomIn();
    virtual void zoomOut();
    virtual void applySmoothZoom(double factor);
    virtual void toggleActualSizeOrFit();
    // The output's size in pixels, when there is one.
    virtual std::optional<QSize> dimensions() const = 0;

    // Pictures in: the mode's open panel, and files handed to it (dropped, opened from outside).
    virtual void openFiles() = 0;
    virtual void addImages(const QList<QUrl>& urls) = 0;
    // The loader that reads the files handed to the mode, where it reads any.
    virtual ImageLoader* pictureLoader() { return nullptr; }

    // Keys: the mode's own shortcuts, after the application's. True when the key is consumed. By
    // default Escape ends the editing of a text field, or else copies as closing does and hides the
    // window.
    virtual bool handleKey(const ShortcutKeyPress& key, const ModeKeyContext& context);

protected:
    virtual void setZoomState(const ZoomState& zoom) = 0;
};
