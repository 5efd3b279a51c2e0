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
#include "Platform/Desktop/ContinueWhileAlive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using SaveResult = std::expected<qint64, QString>;

}  // namespace

ExportSheetState::ExportSheetState(ExportSheetRequest request, CaptureSettingsStore* settings, Clipboard& clipboard,
                                   Encoder encoder, TimerSource& timers, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      settings_(settings),
      clipboard_(clipboard),
      encoder_(encoder ? std::move(encoder) : Encoder(ImageExportEngine::encode)),
      options_(settings ? settings->exportOptions() : ExportPreferencesStore::load()),
      estimateDelay_(timers.makeTimer(false, [this] { startEstimate(); })) {}

ExportSheetState::~ExportSheetState() { cancelEstimate(); }

bool ExportSheetState::encodesInBands() const { return request_.encodeInBands && BandEncoder::takes(options_.format); }

void ExportSheetState::appear() {
    if (settings_) options_ = settings_->exportOptions();
    renderIfNeeded();
    scheduleEstimate();
    emit changed();
}

void ExportSheetState::renderIfNeeded() {
    if (renderedImage_) return;
    // A picture encoded band by band is never drawn whole.
    if (encodesInBands()) {
        hasTransparency_ = request_.mayBeTranslucent;
        return;
    }
    if (request_.renderImage) {
        std::optional<QImage> image = request_.renderImage();
        if (image && !image->isNull()) renderedImage_ = std::move(image);
    }
    if (renderedImage_) {
        auto check =
            QtConcurrent::run([image = *renderedImage_] { return ImageExportEngine::imageHasTransparency(image); });
        ContinueWhileAlive::then(check, this, [this](bool transparent) {
            if (hasTransparency_ == transparent) return;
            hasTransparency_ = transparent;
            emit changed();
        });
    }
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
    ++estimateGeneration_;
    estimateDelay_->stop();
    if (estimateStop_) estimateStop_->store(true);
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

void ExportSheetState::scheduleEstimate() {
    cancelEstimate();
    // Past the format's limit there is nothing to estimate: the sheet says so and stays open.
    if (checkFormatLimit()) {
        isEstimating_ = false;
        estimatedResult_.reset();
        return;
    }
    if (!renderedImage_ && !encodesInBands()) return;
    isEstimating_ = true;
    estimateDelay_->start(std::chrono::milliseconds(estimateDelayMs));
}

void ExportSheetState::startEstimate() {
    const quint64 generation = estimateGeneration_;
    estimateStop_ = std::make_shared<std::atomic_bool>(false);
    // A whole picture's encoding runs to its end, a band encoding stops once replaced; either way only
    // a result nobody waits for any more is dropped.
    auto estimate = QtConcurrent::run(
        [encoder = encoderOf(renderedImage_.value_or(QImage())), options = options_, stop = estimateStop_] {
        SizeCountingDevice counter(estimateKeepLimit);
        std::expected<EncodedImageResult, ImageIOError> encoded = encoder(options, *stop, counter);
        if (!encoded) return std::optional<EncodedImageResult>();
        encoded->data = counter.keptBytes().value_or(QByteArray());
        encoded->fileByteCount = counter.count();
        return std::optional<EncodedImageResult>(std::move(*encoded));
    });
    ContinueWhileAlive::then(estimate, this, [this, generation](const std::optional<EncodedImageResult>& result) {
        if (generation != estimateGeneration_) return;
        estimatedResult_ = result;
        isEstimating_ = false;
        emit changed();
    });
}

void ExportSheetState::cancel() { cancelEstimate(); }

ExportSheetState::OptionsEncoder ExportSheetState::encoderOf(const QImage& image) const {
    if (encodesInBands()) return request_.encodeInBands;
    return [encoder = encoder_, image](const ExportOptions& options, const std::atomic_bool&,
                                       QIODevice& out) -> std::expected<EncodedImageResult, ImageIOError> {
        std::expected<EncodedImageResult, ImageIOError> encoded = encoder(image, options);
        if (!encoded) return encoded;
        if (out.write(encoded->data) != encoded->data.size()) return std::unexpected(ImageIOError::encodingFailed());
        encoded->fileByteCount = encoded->data.size();
        encoded->data = QByteArray();
        return encoded;
    };
}

std::optional<QImage> ExportSheetState::outputImage() const {
    if (renderedImage_) return renderedImage_;
    std::optional<QImage> image = request_.renderImage ? request_.renderImage() : std::nullopt;
    if (image && image->isNull()) return std::nullopt;
    return image;
}

void ExportSheetState::setError(const QString& message) {
    errorMessage_ = message;
    emit changed();
}

void ExportSheetState::copyToClipboard() {
    const std::optional<QImage> image = outputImage();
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
    const bool inBands = encodesInBands();
    std::optional<QImage> image;
    if (!inBands) {
        image = outputImage();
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

    // Neither encoding nor writing holds up the interface. A save outlives a cancelled sheet: its
    // message still arrives.
    QFuture<SaveResult> work;
    if (!isEstimating_ && estimatedResult_ && estimatedResult_->data.size() == estimatedResult_->fileSize()) {
        // The estimate is exactly the encoding of the current options: write its bytes.
        work = QtConcurrent::run([path, data = estimatedResult_->data]() -> SaveResult {
            const auto written = ImageIOHelper::writeFileAtomically(path, data);
            if (!written) {
                return std::unexpected(
                    L10n::text(QStringLiteral("保存失败：%1$@"), written.error().localizedDescription()));
            }
            return data.size();
        });
    } else {
        // An estimate still to come or under way would only encode beside the save. One too large to
        // keep is encoded again, straight into the file.
        cancelEstimate();
        isEstimating_ = false;
        work = QtConcurrent::run(
            [path, encoder = encoderOf(image.value_or(QImage())), options = options_]() -> SaveResult {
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
            });
    }
    // The application, not the sheet, carries the result: the sheet may be gone before the work ends.
    ContinueWhileAlive::then(
        work, QCoreApplication::instance(),
        [self = QPointer<ExportSheetState>(this), path, onExported = request_.onExported](const SaveResult& saved) {
        if (self) self->isSaving_ = false;
        if (!saved) {
            if (self) self->setError(saved.error());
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
