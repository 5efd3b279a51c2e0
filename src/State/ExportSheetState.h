#pragma once

#include "Engine/ImageIOError.h"
#include "Models/EncodedImageResult.h"
#include "Models/ExportOptions.h"
#include "Platform/Desktop/TimerSource.h"
#include "State/ExportSheetRequest.h"

#include <QFuture>
#include <QImage>
#include <QObject>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class CaptureSettingsStore;
class Clipboard;

// The export sheet while it is shown: the options being edited (written through to the
// application-wide export options at once), the rendered image, a debounced size estimate and the
// copy and save actions. A request that can encode its output band by band does so for the formats
// that allow it, and its picture is then drawn whole only for another format or a copy. Encoding, the transparency check and writing run off the interface
// thread; a newer estimate drops the older one's result. Main thread only.
class ExportSheetState : public QObject {
    Q_OBJECT
public:
    using Encoder = std::function<std::expected<EncodedImageResult, ImageIOError>(const QImage&, const ExportOptions&)>;

    // Without a settings store the export preferences are read and written directly. The encoder
    // defaults to the export engine's and must be safe to call from another thread.
    ExportSheetState(ExportSheetRequest request, CaptureSettingsStore* settings, Clipboard& clipboard,
                     Encoder encoder = {}, TimerSource& timers = TimerSource::system(), QObject* parent = nullptr);
    ~ExportSheetState() override;

    const ExportSheetRequest& request() const { return request_; }
    const ExportOptions& options() const { return options_; }
    // Any different value is written to the shared options at once and re-estimated.
    void setOptions(const ExportOptions& options);

    const std::optional<QImage>& renderedImage() const { return renderedImage_; }
    bool hasTransparency() const { return hasTransparency_; }
    const std::optional<EncodedImageResult>& estimatedResult() const { return estimatedResult_; }
    bool isEstimating() const { return isEstimating_; }
    // The picture is being drawn on a worker.
    bool isRendering() const { return isRendering_; }
    bool isSaving() const { return isSaving_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    // Each time the sheet is shown: takes the shared options, starts drawing the picture on a worker
    // and returns; the transparency check and the estimate follow once it is drawn. A copy or save
    // asked for meanwhile waits for it.
    void appear();
    void copyToClipboard();
    // Drops a pending estimate and stops a running one; the sheet goes away.
    void cancel();
    // After the save panel chose `path`.
    void save(const QString& path);

    static constexpr int estimateDelayMs = 160;
    // An estimate keeps its file up to this size, so saving it writes the bytes without encoding
    // again; a larger one is only counted and the save encodes straight into the file.
    static constexpr qint64 estimateKeepLimit = 16 * 1024 * 1024;

signals:
    void changed();
    // The sheet is done (copied or saved) and closes.
    void dismissRequested();

private:
    // Draws the whole picture unless the chosen format is encoded band by band.
    void renderIfNeeded();
    void startRender();
    void finishRender(const std::optional<QImage>& image);
    void withRenderedImage(std::function<void()> action);
    void copyRendered();
    void saveRendered(const QString& path);
    bool encodesInBands() const;
    // What encodes the output for the chosen format into a device: band by band, else `image`. Safe
    // to run on another thread.
    using OptionsEncoder = std::function<std::expected<EncodedImageResult, ImageIOError>(
        const ExportOptions&, const std::atomic_bool&, QIODevice&)>;
    OptionsEncoder encoderOf(const QImage& image) const;
    static OptionsEncoder wholeImageEncoder(const Encoder& encoder, const QImage& image);
    using SaveResult = std::expected<qint64, QString>;
    static SaveResult writeEncoded(const QString& path, const OptionsEncoder& encoder, const ExportOptions& options);
    // Runs `work` on a worker and reports its result; the save outlives the sheet.
    void startSave(std::function<SaveResult()> work, const QString& path);
    // `now`: without the delay, for a picture that has just arrived.
    void scheduleEstimate(bool now = false);
    void startEstimate();
    void cancelEstimate();
    void setError(const QString& message);
    // Shows or clears the message of a picture past the chosen format's size limit; true when past.
    bool checkFormatLimit();

    ExportSheetRequest request_;
    CaptureSettingsStore* settings_;
    Clipboard& clipboard_;
    Encoder encoder_;
    ExportOptions options_;
    std::optional<QImage> renderedImage_;
    bool isRendering_ = false;
    QFuture<std::optional<QImage>> render_;
    // What waits for the picture: a copy or a save asked for while it was drawn.
    std::function<void()> afterRender_;
    bool hasTransparency_ = false;
    std::optional<EncodedImageResult> estimatedResult_;
    bool isEstimating_ = false;
    bool isSaving_ = false;
    std::optional<QString> errorMessage_;
    bool showsLimitError_ = false;
    std::unique_ptr<Timer> estimateDelay_;
    // Set when the running estimate is no longer wanted: its result is dropped, and a band encoding
    // stops early instead of running beside the next one.
    std::shared_ptr<std::atomic_bool> estimateStop_;
};
