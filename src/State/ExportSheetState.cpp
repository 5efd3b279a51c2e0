#include "State/ExportSheetState.h"

#include "Engine/BandEncoder.h"
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/SizeCountingDevice.h"
#include "Models/ByteCountText.h"
#include "Models/ExportFormatLimits.h"
#include "Models/L10n.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Settings/ExportPreferencesStore.h"
#include "Platform/WorkerPool.h"
#include "State/BackgroundWork.h"
#include "State/OutputJob.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <utility>

ExportSheetState::ExportSheetState(ExportSheetRequest request, CaptureSettingsStore* settings, Clipboard& clipboard,
                                   Encoder encoder, TimerSource& timers, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      settings_(settings),
      clipboard_(clipboard),
      encoder_(encoder ? std::move(encoder) : Encoder(ImageExportEngine::encode)),
      options_(settings ? settings->exportOptions() : ExportPreferencesStore::load()),
      estimateDelay_(timers.makeTimer(false, [this] { startEstimate(); })) {}

ExportSheetState::~ExportSheetState() {
    cancelEstimate();
    render_.cancel();
}

bool ExportSheetState::encodesInBands() const { return request_.encodeInBands && BandEncoder::takes(options_.format); }

void ExportSheetState::appear() {
    if (settings_) options_ = settings_->exportOptions();
    renderIfNeeded();
    scheduleEstimate();
    emit changed();
}

void ExportSheetState::renderIfNeeded() {
    if (renderedImage_ || isRendering_) return;
    // A picture encoded band by band is never drawn whole.
    if (encodesInBands()) {
        hasTransparency_ = request_.mayBeTranslucent;
        return;
    }
    startRender();
}

void ExportSheetState::startRender() {
    if (!request_.renderImage) {
        finishRender(std::nullopt);
        return;
    }
    // The sheet is up at once; the picture, its transparency and the estimate follow when it is drawn.
    isRendering_ = true;
    render_ = BackgroundWork::start<std::optional<QImage>>(
        this, OutputJob::pool(),
        [render = request_.renderImage](QPromise<std::optional<QImage>>& promise) {
        if (promise.isCanceled()) return;
        promise.addResult(render());
        },
        [this](const std::optional<QImage>& image) { finishRender(image); });
}

void ExportSheetState::finishRender(const std::optional<QImage>& image) {
    isRendering_ = false;
    if (image && !image->isNull()) renderedImage_ = image;
    if (renderedImage_) {
        BackgroundWork::run(
            this, [image = *renderedImage_] { return ImageExportEngine::imageHasTransparency(image); },
            [this](bool transparent) {
            if (hasTransparency_ == transparent) return;
            hasTransparency_ = transparent;
            emit changed();
            });
    }
    // Options changed while it was drawn have waited long enough.
    if (!encodesInBands() && !isSaving_) scheduleEstimate(true);
    if (std::function<void()> action = std::exchange(afterRender_, {})) action();
    emit changed();
}

// Runs `action` with the picture drawn, drawing it first when it is not.
void ExportSheetState::withRenderedImage(std::function<void()> action) {
    afterRender_ = std::move(action);
    if (isRendering_) return;
    if (renderedImage_) {
        std::exchange(afterRender_, {})();
        return;
    }
    // Drawn again: one that failed when the sheet appeared may work now.
    startRender();
}

void ExportSheetState::setOptions(const ExportOptions& options) {
    if (options == options_) return;
    options_ = options;
    if (settings_) {
        settings_->setExportOptions(options);
    } else {
        ExportPreferencesStore::save(options);
    }
    // Leaving the formats encoded band by band: the others need the whole picture.
    if (request_.encodeInBands) renderIfNeeded();
    scheduleEstimate();
    emit changed();
}

void ExportSheetState::cancelEstimate() {
    estimateDelay_->stop();
    BackgroundWork::cancel(estimateStop_);
    estimateStop_.reset();
}

bool ExportSheetState::checkFormatLimit() {
    const QSize size = renderedImage_ ? renderedImage_->size() : request_.imageDimensions;
    if (const std::optional<QString> message = ExportFormatLimits::violation(size, options_.format)) {
        showsLimitError_ = true;
        errorMessage_ = message;
        return true;
    }
    if (showsLimitError_) errorMessage_.reset();
    showsLimitError_ = false;
    return false;
}

void ExportSheetState::scheduleEstimate(bool now) {
    cancelEstimate();
    // Past the format's limit there is nothing to estimate: the sheet says so and stays open.
    if (checkFormatLimit()) {
        isEstimating_ = false;
        estimatedResult_.reset();
        return;
    }
    if (!renderedImage_ && !encodesInBands()) {
        // A picture on its way brings its estimate along.
        isEstimating_ = isRendering_;
        return;
    }
    isEstimating_ = true;
    if (now) {
        startEstimate();
    } else {
        estimateDelay_->start(std::chrono::milliseconds(estimateDelayMs));
    }
}

void ExportSheetState::startEstimate() {
    estimateStop_ = BackgroundWork::freshFlag();
    // A whole picture's encoding runs to its end, a band encoding stops once replaced; either way only
    // a result nobody waits for any more is dropped.
    BackgroundWork::run(
        this, WorkerPool::shared(), estimateStop_,
        [encoder = encoderOf(renderedImage_.value_or(QImage())), options = options_, stop = estimateStop_] {
        SizeCountingDevice counter(estimateKeepLimit);
        std::expected<EncodedImageResult, ImageIOError> encoded = encoder(options, *stop, counter);
        if (!encoded) return std::optional<EncodedImageResult>();
        encoded->data = counter.keptBytes().value_or(QByteArray());
        encoded->fileByteCount = counter.count();
        return std::optional<EncodedImageResult>(std::move(*encoded));
        },
        [this](std::optional<EncodedImageResult> result) {
        estimatedResult_ = std::move(result);
        isEstimating_ = false;
        emit changed();
    });
}

void ExportSheetState::cancel() {
    cancelEstimate();
    render_.cancel();
    afterRender_ = {};
}

ExportSheetState::OptionsEncoder ExportSheetState::encoderOf(const QImage& image) const {
    if (encodesInBands()) return request_.encodeInBands;
    return wholeImageEncoder(encoder_, image);
}

ExportSheetState::OptionsEncoder ExportSheetState::wholeImageEncoder(const Encoder& encoder, const QImage& image) {
    return [encoder, image](const ExportOptions& options, const std::atomic_bool&,
                            QIODevice& out) -> std::expected<EncodedImageResult, ImageIOError> {
        std::expected<EncodedImageResult, ImageIOError> encoded = encoder(image, options);
        if (!encoded) return encoded;
        if (out.write(encoded->data) != encoded->data.size()) return std::unexpected(ImageIOError::encodingFailed());
        encoded->fileByteCount = encoded->data.size();
        encoded->data = QByteArray();
        return encoded;
    };
}

void ExportSheetState::setError(const QString& message) {
    errorMessage_ = message;
    emit changed();
}

void ExportSheetState::copyToClipboard() {
    withRenderedImage([this] { copyRendered(); });
    emit changed();
}

void ExportSheetState::copyRendered() {
    const std::optional<QImage>& image = renderedImage_;
    if (!image) {
        setError(L10n::text(QStringLiteral("当前没有可导出的图像")));
        return;
    }
    ImageIOHelper::copyToClipboard(clipboard_, *image);
    if (request_.onExported) {
        request_.onExported(L10n::text(QStringLiteral("已复制到剪贴板 (%1$@ × %2$@)"), QString::number(image->width()),
                                       QString::number(image->height())));
    }
    emit dismissRequested();
}

void ExportSheetState::save(const QString& path) {
    if (encodesInBands() || renderedImage_) {
        saveRendered(path);
        return;
    }
    // The picture is still being drawn, or its drawing failed: the save's worker waits for it or draws
    // it again, then encodes and writes. Like every save it outlives a cancelled sheet.
    if (!settings_) ExportPreferencesStore::save(options_);
    errorMessage_.reset();
    isSaving_ = true;
    cancelEstimate();
    isEstimating_ = false;
    emit changed();
    startSave(
        [path, drawing = render_, render = request_.renderImage, encoder = encoder_,
         options = options_]() mutable -> SaveResult {
            drawing.waitForFinished();
            std::optional<QImage> image;
            if (drawing.resultCount() > 0) image = drawing.result();
            if (!image && render) image = render();
            if (!image || image->isNull()) return std::unexpected(L10n::text(QStringLiteral("渲染输出图像失败")));
            if (const std::optional<QString> tooLarge = ExportFormatLimits::violation(image->size(), options.format))
                return std::unexpected(*tooLarge);
            return writeEncoded(path, wholeImageEncoder(encoder, *image), options);
        },
        path);
}

ExportSheetState::SaveResult ExportSheetState::writeEncoded(const QString& path, const OptionsEncoder& encoder,
                                                            const ExportOptions& options) {
    const std::atomic_bool never{false};
    std::optional<ImageIOError> encodingError;
    const auto written = ImageIOHelper::writeFileAtomically(path, [&](QIODevice& file) {
        auto encoded = encoder(options, never, file);
        if (!encoded) encodingError = encoded.error();
        return encoded.has_value();
    });
    if (encodingError) return std::unexpected(encodingError->localizedDescription());
    if (!written) return std::unexpected(written.error().localizedDescription());
    return *written;
}

void ExportSheetState::saveRendered(const QString& path) {
    const bool inBands = encodesInBands();
    std::optional<QImage> image;
    if (!inBands) {
        image = renderedImage_;
        if (!image) {
            setError(L10n::text(QStringLiteral("渲染输出图像失败")));
            return;
        }
    }
    const QSize size = image ? image->size() : request_.imageDimensions;
    if (const std::optional<QString> tooLarge = ExportFormatLimits::violation(size, options_.format)) {
        showsLimitError_ = true;
        setError(*tooLarge);
        return;
    }
    // With a settings store every change has already gone through it to the export preferences.
    if (!settings_) ExportPreferencesStore::save(options_);
    errorMessage_.reset();
    isSaving_ = true;
    emit changed();

    // Neither encoding nor writing holds up the interface.
    if (!isEstimating_ && estimatedResult_ && estimatedResult_->data.size() == estimatedResult_->fileSize()) {
        // The estimate is exactly the encoding of the current options: write its bytes.
        startSave(
            [path, data = estimatedResult_->data]() -> SaveResult {
                const auto written = ImageIOHelper::writeFileAtomically(path, data);
                if (!written) {
                    return std::unexpected(
                        L10n::text(QStringLiteral("保存失败：%1$@"), written.error().localizedDescription()));
                }
                return data.size();
            },
            path);
    } else {
        // An estimate still to come or under way would only encode beside the save. One too large to
        // keep is encoded again, straight into the file.
        cancelEstimate();
        isEstimating_ = false;
        startSave([path, encoder = encoderOf(image.value_or(QImage())),
                   options = options_] { return writeEncoded(path, encoder, options); },
                  path);
    }
}

void ExportSheetState::startSave(std::function<SaveResult()> work, const QString& path) {
    // The application, not the sheet, carries the result: a save outlives a cancelled sheet, and its
    // message still arrives.
    BackgroundWork::run(
        QCoreApplication::instance(), WorkerPool::shared(), std::move(work),
        [self = QPointer<ExportSheetState>(this), path, onExported = request_.onExported](const SaveResult& saved) {
        if (self) self->isSaving_ = false;
        if (!saved) {
            // A picture drawn for the save that is past the format's limit says so as the sheet does.
            if (self && !self->checkFormatLimit()) self->setError(saved.error());
            if (self) emit self->changed();
            return;
        }
        if (onExported) {
            onExported(L10n::text(QStringLiteral("已保存 %1$@ (%2$@)"), QFileInfo(path).fileName(),
                                  ByteCountText::fileSize(*saved)));
        }
        if (self) {
            emit self->changed();
            emit self->dismissRequested();
        }
        });
}
