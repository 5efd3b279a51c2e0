#pragma once

#include "Engine/ImageIOError.h"
#include "Engine/ImageMemoryPool.h"
#include "Models/Combine/CombineItem.h"
#include "Models/Combine/CombineLayoutResult.h"
#include "Models/Combine/CombineSettings.h"
#include "Models/EncodedImageResult.h"
#include "Models/ExportOptions.h"
#include "State/FirstReadableFile.h"
#include "State/ImageLoader.h"
#include "State/Mode.h"
#include "State/OpenPanelRequest.h"

#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Clipboard;

// The combine mode's one state object: the picture list, the settings, the layout and preview
// they give, the stage's zoom and the transient message. Every operation runs synchronously on
// the main thread, except adding files and a paste (read and decoded on workers) and the message's
// clearing.
class CombineViewModel final : public QObject, public Mode {
    Q_OBJECT

public:
    enum class Field {
        items,
        selectedItemID,
        settings,
        layoutResult,
        previewImage,
        zoomScale,
        isFitToWindow,
        fittedScale,
        toastMessage
    };
    // Runs `action` after `milliseconds` unless `context` is gone first.
    using Scheduler = std::function<void(int milliseconds, QObject* context, std::function<void()> action)>;

    explicit CombineViewModel(Clipboard& clipboard, QObject* parent = nullptr);
    ~CombineViewModel() override;

    const std::vector<CombineItem>& items() const { return items_; }
    const std::optional<QUuid>& selectedItemID() const { return selectedItemID_; }
    void setSelectedItemID(const std::optional<QUuid>& id);
    const CombineSettings& settings() const { return settings_; }
    // A different value refreshes the layout and preview; an equal one does nothing.
    void setSettings(const CombineSettings& settings);
    const CombineLayoutResult& layoutResult() const { return layoutResult_; }
    const std::optional<QImage>& previewImage() const { return previewImage_; }
    double zoomScale() const { return zoom_.scale; }
    bool isFitToWindow() const { return zoom_.fitToWindow; }
    double fittedScale() const { return zoom_.fittedScale; }
    void setFittedScale(double scale);
    const std::optional<QString>& toastMessage() const { return toastMessage_; }

    // The list. Files are read off the interface thread through imageLoader(): the calls return at
    // once and the pictures join the list as they arrive, in the order given; the message comes when
    // the last has arrived (or the load was cancelled). A new call ends the one still loading with
    // what it has added.
    void addImagesDialog();
    void addImages(const QList<QUrl>& urls) override;
    void replaceImages(const QList<QUrl>& urls);
    ImageLoader& imageLoader() { return *loader_; }
    ImageLoader* pictureLoader() override { return loader_; }
    void pasteFromClipboard();
    // True while a paste waits for the clipboard or decodes what it brought.
    bool isPasting() const { return pastes_ > 0; }
    // By value: a caller may pass the id of an item that the call removes.
    void removeItem(QUuid id);
    void clearAll();
    void moveItem(int fromIndex, int toIndex);
    void reverseOrder();
    void sortByName();
    void rotateItem(QUuid id, int deltaTurns);
    void showToast(const QString& message);

    // Preview, zoom and output.
    void refreshPreview();
    // The full-size output; a failure with pictures in the list says why in a message.
    std::optional<QImage> renderExportImage();
    // The same, with the reason of a failure for callers that show it themselves.
    std::expected<QImage, QString> renderWithReason() const;
    void copyToClipboard();
    // The full-size output encoded band by band (PNG, JPEG) from a copy of the list and settings as
    // they are now, so a large one needs no whole bitmap, into `out` as it is made; safe to run on
    // another thread. Ends with an error at the next band once `stop` is set.
    using BandEncoding = std::function<std::expected<EncodedImageResult, ImageIOError>(
        const ExportOptions&, const std::atomic_bool& stop, QIODevice& out)>;
    BandEncoding bandEncoder() const;
    // Whether that output may have see-through pixels: a background that is not opaque.
    bool outputMayBeTranslucent() const;
    // The folder of the first picture whose folder still exists, else Pictures.
    QString defaultExportDirectory() const override;

    // As a mode of the main window.
    void paste() override { pasteFromClipboard(); }
    bool hasOutput() const override { return !items_.empty(); }
    void copyOutput() override { copyToClipboard(); }
    std::optional<OutputRender> outputRender() override;
    OutputJob& outputJob() override { return outputJob_; }
    ExportSheetRequest exportRequest() override;
    bool canZoom() const override { return !items_.empty(); }
    ZoomState zoomState() const override { return zoom_; }
    std::optional<QSize> dimensions() const override;
    void openFiles() override { addImagesDialog(); }

    // The open panel (none: no panel, nothing chosen).
    std::function<QList<QUrl>(const OpenPanelRequest&)> runOpenPanel;
    // Tests drive the message's clearing themselves.
    Scheduler scheduler;

    static constexpr int toastMilliseconds = 2400;
    static constexpr double previewEdge = 1800;

signals:
    void changed(CombineViewModel::Field field);

protected:
    void setZoomState(const ZoomState& zoom) override;

private:
    OutputJob outputJob_;
    void notify(Field field) { emit changed(field); }
    void setItems(std::vector<CombineItem> items);
    // With the message, and after it what `failures` names.
    void addPasted(CombineItem item, const QString& failures);
    void takeLoaded(const ImageLoadResult& result);
    void finishAdding(int load, bool cancelled);
    // The layout at once, the preview bitmap drawn on a worker: pictures keep arriving meanwhile, and
    // the window answers.
    void refreshLayoutNowPreviewSoon();
    void renderPreviewInBackground();
    void setPreviewImage(std::optional<QImage> preview);
    void showToast(const QString& message, bool countsAsOther);
    int indexOf(const QUuid& id) const;
    void setZoomScale(double scale);
    void setIsFitToWindow(bool fit);
    void setToastMessage(const std::optional<QString>& message);

    Clipboard& clipboard_;
    std::vector<CombineItem> items_;
    std::optional<QUuid> selectedItemID_;
    CombineSettings settings_;
    CombineLayoutResult layoutResult_;
    std::optional<QImage> previewImage_;
    // Arrivals not drawn yet; a background drawing runs; the drawings asked for on this thread, which
    // make one from the background stale.
    bool previewPending_ = false;
    bool previewRendering_ = false;
    int previewGeneration_ = 0;
    ZoomState zoom_;
    std::optional<QString> toastMessage_;
    int pastes_ = 0;  // the newest paste's number while it runs
    ImageLoader* loader_;
    FirstReadableFile filePaste_;  // a paste's listed files
    // The addings asked for, by their load's number: what each has added, and the messages shown
    // before it was asked for (the addings' own not counted).
    struct Adding {
        qsizetype added = 0;
        int toastsBefore = 0;
    };
    std::map<int, Adding> addings_;
    int toastsShown_ = 0;

    // Each picture's oriented thumbnail, remade only when its turns or flips change, scaled once to
    // about the size it is drawn at.
    struct OrientedThumbnail {
        QUuid id;
        int turns = 0;
        bool flipH = false;
        bool flipV = false;
        QImage image;
        QImage scaled;  // image at about its drawn size
    };
    using ThumbnailCache = std::vector<OrientedThumbnail>;
    // The preview of `items`, taking their thumbnails from `cache` and keeping there what it scaled.
    static std::optional<QImage> renderPreview(const std::vector<CombineItem>& items, const CombineSettings& settings,
                                               ThumbnailCache& cache, ImageMemoryPool& memory);
    ThumbnailCache thumbnailCache_;
    // The preview bitmaps' memory, handed on from one to the next; shared with a drawing on a worker.
    std::shared_ptr<ImageMemoryPool> previewMemory_ = std::make_shared<ImageMemoryPool>(2);
};
