// Crop, flip, rotate, straighten, resize and backdrop editing of EditorViewModel.
#include "Engine/EditorProcessor.h"
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Models/DecimalText.h"
#include "Models/Editor/FlipAxis.h"
#include "Models/L10n.h"
#include "Models/QuarterTurn.h"
#include "Platform/Images/DecoderBudget.h"
#include "State/BackgroundWork.h"
#include "State/Editor/EditorFileOptions.h"
#include "State/Editor/EditorViewModel.h"

#include <QColor>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <cmath>

namespace {

// Turns the crop, rotate, straighten and resize drafts into edits of the open document, and
// changes its backdrop. Commands that replace the picture go through applyGeometry, which takes a
// flattened base, transforms it, records an undo step and swaps the image in. The drafts live in
// settings structs, and their preset, swap and reset methods change those settings through setters
// while the document's picture stays as it is. Backdrop edits keep the picture and mutate the
// document's backdrop config. Crop rectangles are stored as fractions of the image, from 0 to 1,
// and become pixels when needed.
constexpr int maximumResizeSide = 20000;

QString sizeToast(const char* key, const QImage& image) {
    return L10n::text(QString::fromUtf8(key), QString::number(image.width()), QString::number(image.height()));
}

QString angleText(double degrees) { return DecimalText::fixed(degrees, 1) + QStringLiteral("°"); }

}  // namespace

// Runs the transform before anything is changed, so a failed edit costs neither the picture nor an
// undo step. The label names the undo step, and the toast text is built from the finished image,
// so it can report the new size.
void EditorViewModel::applyGeometry(const QString& label,
                                    const std::function<std::optional<QImage>(const QImage&)>& transform,
                                    const std::function<QString(const QImage&)>& toast) {
    const std::optional<QImage> base = flattenedBaseForGeometry();
    if (!base) return;
    const std::optional<QImage> result = transform(*base);
    // An empty optional and a null image both count as failure and end quietly here. A caller that
    // wants to report a failure has to detect it before calling, as applyResize does.
    if (!result || result->isNull()) return;
    // The snapshot has to come before the next two lines, because undo needs the old image
    // together with its annotations.
    document_->pushUndoSnapshot(label);
    document_->currentImage = *result;
    document_->annotations.clear();
    documentChanged();
    // The annotations were just cleared, so their ids must not stay selected.
    setSelectedAnnotationIDs({});
    // Runs after the swap because it reads the new current image.
    syncStateFromCurrentImage();
    showToast(toast(*result));
}

// MARK: - Backdrop

void EditorViewModel::updateBackdrop(bool recordUndo, const std::function<void(BackdropConfig&)>& mutate) {
    if (!document_) return;
    // With recordUndo false no step is added, so a later undo goes back to the last snapshot taken
    // and takes this change with it.
    if (recordUndo) document_->pushUndoSnapshot(L10n::text(QStringLiteral("调整背景")));
    mutate(document_->backdrop);
    documentChanged();
    refreshBackdropAndPixelEffects();
}

void EditorViewModel::pickBackdropImage(const std::optional<QUrl>& chosen) {
    // No choice means the picker was dismissed, which changes nothing and shows nothing.
    if (!chosen) return;
    // A large photo takes a while to decode: the editor keeps answering meanwhile.
    BackgroundWork::run(
        this, [path = chosen->toLocalFile()] { return ImageIOHelper::loadImage(path); },
        [this, url = *chosen](const std::expected<QImage, ImageIOError>& loaded) {
        if (!loaded) {
            showToast(loaded.error().localizedDescription());
            return;
        }
        // The document is looked up when decoding ends rather than when it starts, since it can be
        // closed in between.
        if (document_) {
            // The undo step is taken after the load has succeeded, so an unreadable file leaves no
            // empty step in the history.
            document_->pushUndoSnapshot(L10n::text(QStringLiteral("调整背景")));
            BackdropConfig& backdrop = document_->backdrop;
            backdrop.isEnabled = true;
            backdrop.selectStyle(BackdropStyleKind::image);
            backdrop.backgroundImageURL = url;
            backdrop.backgroundImage = *loaded;
            documentChanged();
            refreshBackdropAndPixelEffects();
            showToast(L10n::text(QStringLiteral("已加载背景图片")));
        } else {
            // Nothing holds the picture without a document; saying it was loaded would be untrue.
            showToast(L10n::text(QStringLiteral("没有打开的图片，背景图片未载入")));
        }
        });
}

void EditorViewModel::randomizeBackdropGradient() {
    QRandomGenerator& random = *QRandomGenerator::system();
    // generateDouble yields values from 0 up to but not including 1, so the result can equal low
    // but stays below high, apart from rounding.
    const auto uniform = [&random](double low, double high) { return low + random.generateDouble() * (high - low); };
    const double h1 = random.generateDouble();
    // The offset is a fraction of the hue circle: 0.12 to 0.38 is about 43 to 137 degrees, which
    // keeps the two hues distinct without making them opposites.
    const double offset = uniform(0.12, 0.38);
    const double s1 = uniform(0.55, 0.85);
    const double b1 = uniform(0.72, 0.96);
    const double s2 = uniform(0.55, 0.85);
    const double b2 = uniform(0.45, 0.88);
    // Hue wraps around at 1. For example, h1 = 0.9 with an offset of 0.3 gives 1.2, which becomes
    // 0.2.
    const double h2 = std::fmod(h1 + offset, 1.0);
    static constexpr std::array angles{45.0, 90.0, 120.0, 135.0, 160.0};
    // The upper bound of bounded is exclusive, so the index runs from 0 to 4 and stays inside the
    // array.
    const double angle = angles[random.bounded(int(angles.size()))];
    const RGBAColor start = RGBAColor::fromQColor(QColor::fromHsvF(float(h1), float(s1), float(b1), 1));
    const RGBAColor end = RGBAColor::fromQColor(QColor::fromHsvF(float(h2), float(s2), float(b2), 1));
    // The random values are drawn beforehand and the callback just assigns them, so the whole new
    // gradient is one undo step.
    updateBackdrop(true, [&](BackdropConfig& backdrop) {
        backdrop.isEnabled = true;
        backdrop.styleKind = BackdropStyleKind::customGradient;
        backdrop.gradientStart = start;
        backdrop.gradientEnd = end;
        backdrop.gradientAngle = angle;
    });
}

// MARK: - Crop

std::optional<double> EditorViewModel::activeCropAspectRatio() const {
    if (!document_) return std::nullopt;
    // The document's size is passed along with the preset because a ratio may depend on the
    // picture itself. An empty result means there is no ratio to enforce.
    return AspectPresets::cropRatio(cropSettings_.preset, document_->width(), document_->height(),
                                    cropSettings_.customRatioX, cropSettings_.customRatioY);
}

// Converts the fractional crop rectangle to whole pixels, rounding position and size separately.
// On an image 801 pixels wide, x = 0.25 and width = 0.5 give 200.25 and 400.5, so the result
// starts at 200 and is 401 wide.
QRect EditorViewModel::cropPixelRect() const {
    if (!document_) return {};
    const QRectF r = EditorProcessor::clampNormalizedRect(cropSettings_.rect);
    const int width = document_->width();
    const int height = document_->height();
    const int px = int(std::round(r.x() * width));
    const int py = int(std::round(r.y() * height));
    const int pw = int(std::round(r.width() * width));
    const int ph = int(std::round(r.height() * height));
    // Rounding both values up can overshoot the edge. On a width of 5, x = 0.5 and width = 0.5
    // each round from 2.5 to 3, and 3 + 3 exceeds 5, so the width is cut to 2. The floor of 1
    // covers tiny selections that round to 0.
    return QRect(px, py, std::max(1, std::min(width - px, pw)), std::max(1, std::min(height - py, ph)));
}

// Replaces the crop rectangle with the largest centred one of the active ratio. For a 1600 × 900
// image and ratio 1, a is 1.778, so w = 0.5625, h = 1 and x = 0.21875, which is 900 × 900 pixels.
// Without a ratio the rectangle is left alone.
void EditorViewModel::applyAspectRatioToCropRect() {
    const std::optional<double> ratio = activeCropAspectRatio();
    // The test is written as a negated comparison so that a NaN ratio is rejected along with zero
    // and negative ones.
    if (!ratio || !(*ratio > 0) || document_->width() < 1 || document_->height() < 1) return;
    const double a = double(document_->width()) / document_->height();
    // The rectangle is in fractions of each side, so its w / h has to equal the wanted ratio
    // divided by the image's own ratio. The side that limits the fit gets 1.
    const double w = a < *ratio ? 1 : *ratio / a;
    const double h = a < *ratio ? a / *ratio : 1;
    setCropRect(QRectF((1 - w) * 0.5, (1 - h) * 0.5, w, h));
}

void EditorViewModel::selectCropPreset(AspectPreset preset) {
    // The preset must be set before the fit, which reads it back through activeCropAspectRatio.
    setCropPreset(preset);
    applyAspectRatioToCropRect();
}

// Turns the chosen ratio on its side, both the custom numbers and a preset that has a counterpart,
// then fits the crop rectangle again. A preset outside the table keeps its value.
void EditorViewModel::swapCustomRatio() {
    const double x = cropSettings_.customRatioX;
    setCustomRatioX(cropSettings_.customRatioY);
    setCustomRatioY(x);
    static constexpr std::array pairs{
        std::pair{AspectPreset::ratio4x3, AspectPreset::ratio3x4},
        std::pair{AspectPreset::ratio3x2, AspectPreset::ratio2x3},
        std::pair{AspectPreset::ratio16x9, AspectPreset::ratio9x16},
        std::pair{AspectPreset::ratio4x5, AspectPreset::ratio5x4},
    };
    for (const auto& [a, b] : pairs) {
        // The break after each change matters: once a has become b, the second test would match
        // and turn it straight back.
        if (cropSettings_.preset == a) {
            setCropPreset(b);
            break;
        }
        if (cropSettings_.preset == b) {
            setCropPreset(a);
            break;
        }
    }
    applyAspectRatioToCropRect();
}

void EditorViewModel::setCropPixelValues(int x, int y, int w, int h) {
    if (!document_ || document_->width() < 1 || document_->height() < 1) return;
    const int width = document_->width();
    const int height = document_->height();
    // The corner is clamped first and the size is then limited to what remains beyond it. On a 100
    // pixel wide image, x = 150 and w = 50 become 99 and 1.
    const int cx = std::clamp(x, 0, width - 1);
    const int cy = std::clamp(y, 0, height - 1);
    const int cw = std::max(1, std::min(w, width - cx));
    const int ch = std::max(1, std::min(h, height - cy));
    // Divides by the image size to get back to fractions, the reverse of what cropPixelRect does.
    setCropRect(QRectF(double(cx) / width, double(cy) / height, double(cw) / width, double(ch) / height));
}

void EditorViewModel::autoTrimSelection() {
    const std::optional<QImage> base = flattenedBaseForGeometry();
    if (!base) return;
    // The detected bounds follow the content and need not match a preset's ratio, so the preset is
    // released first.
    setCropPreset(AspectPreset::free);
    // This moves the crop selection and leaves the picture uncut; applyCrop or cropAndSaveDirectly
    // does the cutting.
    setCropRect(EditorProcessor::autoTrimBounds(*base, 10));
    showToast(L10n::text(QStringLiteral("已自动定位纯色留白边界")));
}

// Renders the crop draft without changing the document or its history, which is what lets
// cropAndSaveDirectly export it as a separate file.
std::optional<QImage> EditorViewModel::renderCroppedImage() {
    const std::optional<QImage> base = flattenedBaseForGeometry();
    if (!base) return std::nullopt;
    return EditorProcessor::crop(*base, cropSettings_.rect, cropSettings_.circular, cropSettings_.circularBackground);
}

void EditorViewModel::cropAndSaveDirectly() {
    if (!document_) return;
    // The crop is rendered before the save panel opens, so an empty result ends the command
    // without asking for a path.
    const std::optional<QImage> cropped = renderCroppedImage();
    if (!cropped || cropped->isNull()) return;
    QString name = L10n::text(QStringLiteral("未命名图片"));
    // A source file's name wins over the display name override, and the untitled text remains when
    // neither is set.
    if (document_->sourceURL)
        name = QFileInfo(document_->sourceURL->toLocalFile()).fileName();
    else if (document_->displayNameOverride)
        name = *document_->displayNameOverride;
    // completeBaseName drops just the last suffix, so "a.b.jpg" gives "a.b". A name such as ".png"
    // gives an empty base, and the full name is used below instead.
    const QString base = QFileInfo(name).completeBaseName();
    if (!runSavePanel) return;
    const std::optional<QString> path =
        runSavePanel((base.isEmpty() ? name : base) + QStringLiteral("_crop"), ExportFormat::png);
    if (!path) return;
    const auto encoded = ImageExportEngine::encode(*cropped, editorFileOptions(ExportFormat::png));
    if (!encoded) {
        showToast(encoded.error().localizedDescription());
        return;
    }
    // Encoding has already succeeded at this point, so an encoding error cannot disturb a file
    // that exists at the chosen path.
    if (const auto written = ImageIOHelper::writeFileAtomically(*path, encoded->data); !written) {
        showToast(written.error().localizedDescription());
        return;
    }
    showToast(L10n::text(QStringLiteral("已裁剪并保存到 %1$@"), QFileInfo(*path).fileName()));
}

void EditorViewModel::applyCrop() {
    const QString label = L10n::text(cropSettings_.circular ? QStringLiteral("圆形裁剪") : QStringLiteral("裁剪"));
    // The transform reads the crop settings while applyGeometry runs, before
    // syncStateFromCurrentImage is called, so it sees the draft as the user left it.
    applyGeometry(
        label,
        [this](const QImage& base) {
        return EditorProcessor::crop(base, cropSettings_.rect, cropSettings_.circular,
                                     cropSettings_.circularBackground);
        },
        [](const QImage& result) { return sizeToast("裁剪完成 (%1$@ × %2$@)", result); });
}

void EditorViewModel::resetCropDraft() {
    setCropPreset(AspectPreset::free);
    setCropCircular(false);
    // The rectangle from 0, 0 with size 1 × 1 is the whole image in fractions.
    setCropRect(QRectF(0, 0, 1, 1));
}

// MARK: - Flip and rotate

void EditorViewModel::flipHorizontal() {
    // A mirror image keeps its width and height, so the toast ignores the result instead of
    // reporting a size.
    applyGeometry(
        L10n::text(QStringLiteral("水平反转")),
        [](const QImage& base) { return EditorProcessor::flip(base, FlipAxis::horizontal); },
        [](const QImage&) { return L10n::text(QStringLiteral("已水平反转")); });
}

void EditorViewModel::flipVertical() {
    applyGeometry(
        L10n::text(QStringLiteral("垂直反转")),
        [](const QImage& base) { return EditorProcessor::flip(base, FlipAxis::vertical); },
        [](const QImage&) { return L10n::text(QStringLiteral("已垂直反转")); });
}

void EditorViewModel::rotateLeft90() {
    applyGeometry(
        L10n::text(QStringLiteral("向左旋转 90°")),
        [](const QImage& base) { return EditorProcessor::rotateQuarterTurn(base, QuarterTurn::left90); },
        [](const QImage&) { return L10n::text(QStringLiteral("已向左旋转 90°")); });
}

void EditorViewModel::rotateRight90() {
    applyGeometry(
        L10n::text(QStringLiteral("向右旋转 90°")),
        [](const QImage& base) { return EditorProcessor::rotateQuarterTurn(base, QuarterTurn::right90); },
        [](const QImage&) { return L10n::text(QStringLiteral("已向右旋转 90°")); });
}

void EditorViewModel::rotate180() {
    applyGeometry(
        L10n::text(QStringLiteral("旋转 180°")),
        [](const QImage& base) { return EditorProcessor::rotateQuarterTurn(base, QuarterTurn::rotate180); },
        [](const QImage&) { return L10n::text(QStringLiteral("已旋转 180°")); });
}

void EditorViewModel::applyFreeRotate() {
    // Angles within 0.001 of zero are skipped so that no undo step is spent on them. The negated
    // form makes NaN stop here too.
    if (!(std::abs(rotateSettings_.angle) > 0.001)) return;
    // The angle is copied so that the label, the transform and the toast agree; the toast is built
    // last, after the state has been synced to the new image.
    const double angle = rotateSettings_.angle;
    const QString shown = angleText(angle);
    applyGeometry(
        L10n::text(QStringLiteral("旋转 %1$@"), shown),
        [this, angle](const QImage& base) {
        return EditorProcessor::rotate(base, angle, rotateSettings_.background, rotateSettings_.keepOriginalSize);
        },
        [shown](const QImage& result) {
        return L10n::text(QStringLiteral("已旋转 %1$@ (%2$@ × %3$@)"), shown, QString::number(result.width()),
                          QString::number(result.height()));
    });
}

void EditorViewModel::resetRotateDraft() {
    setRotateAngle(0);
    // The background choice is kept, since it is a preference rather than part of the pending
    // turn.
    setRotateKeepOriginalSize(false);
}

// MARK: - Straighten

void EditorViewModel::applyStraightenFromLine(QPointF start, QPointF end) {
    // The line's angle is added to the draft instead of replacing it, so repeated lines refine the
    // result. A draft of 2.0 and a line worth 1.27 give 3.27.
    const double sum = straightenSettings_.angle + EditorProcessor::straightenAngleForLine(start, end);
    // A NaN angle typed into the draft would otherwise stay NaN: it counts as level.
    if (std::isnan(sum)) {
        setStraightenAngle(0);
        return;
    }
    // Limits the angle to -45 to 45 and rounds it to one decimal, the precision angleText shows:
    // 3.27 becomes 3.3 and -50 becomes -45.
    setStraightenAngle(sum >= 45 ? 45 : std::round(std::max(sum, -45.0) * 10) / 10);
}

void EditorViewModel::applyStraighten() {
    // As in applyFreeRotate, this turns away both a negligible angle and NaN.
    if (!(std::abs(straightenSettings_.angle) > 0.001)) return;
    const double angle = straightenSettings_.angle;
    applyGeometry(
        L10n::text(QStringLiteral("水平放置 %1$@"), angleText(angle)),
        [this, angle](const QImage& base) {
        return EditorProcessor::straighten(base, angle, straightenSettings_.autoCrop, straightenSettings_.background);
        },
        [](const QImage& result) { return sizeToast("水平放置完成 (%1$@ × %2$@)", result); });
}

void EditorViewModel::resetStraightenDraft() { setStraightenAngle(0); }

// MARK: - Resize

void EditorViewModel::updateResizeWidth(int width) {
    const int clamped = std::clamp(width, 1, maximumResizeSide);
    setResizeWidth(clamped);
    if (resizeSettings_.preserveAspect && document_ && document_->width() >= 1) {
        const double ratio = double(document_->height()) / document_->width();
        // Calls the plain setter, because updateResizeHeight would compute the width again from
        // the rounded height. For a 1600 × 900 image, width 800 gives 0.5625 × 800 = 450. The
        // floor of 1 serves very flat images, where rounding would give 0.
        setResizeHeight(std::max(1, int(std::round(ratio * clamped))));
    }
}

void EditorViewModel::updateResizeHeight(int height) {
    const int clamped = std::clamp(height, 1, maximumResizeSide);
    setResizeHeight(clamped);
    if (resizeSettings_.preserveAspect && document_ && document_->height() >= 1) {
        const double ratio = double(document_->width()) / document_->height();
        // Mirrors updateResizeWidth, again through the plain setter so that the two methods do not
        // call each other in turn.
        setResizeWidth(std::max(1, int(std::round(ratio * clamped))));
    }
}

void EditorViewModel::swapResizeDimensions() {
    const int width = resizeSettings_.width;
    // The plain setters are needed here: with the aspect lock on, the update methods would
    // recompute the other side and undo the swap.
    setResizeWidth(resizeSettings_.height);
    setResizeHeight(width);
}

void EditorViewModel::applyQuickResizePercent(double percent) {
    setResizeMode(ResizeMode::percent);
    setResizePercent(percent);
}

void EditorViewModel::applyQuickResizeLongEdge(int edge) {
    setResizeMode(ResizeMode::pixels);
    // The lock has to be on before the update call below, which derives the shorter side from it.
    setResizePreserveAspect(true);
    const int clamped = std::clamp(edge, 1, maximumResizeSide);
    // The edge goes to the longer side: a 900 × 1600 image with edge 800 becomes 450 × 800. A
    // square image, or no document, takes the width branch.
    if (document_ && document_->height() > document_->width()) {
        updateResizeHeight(clamped);
    } else {
        updateResizeWidth(clamped);
    }
}

QSize EditorViewModel::resolvedResizeDimensions() const {
    if (!document_) return {0, 0};
    // A NaN percent takes the one-percent floor instead of reaching the rounding.
    const double percent = std::isnan(resizeSettings_.percent) ? 0 : resizeSettings_.percent;
    return EditorProcessor::resolvedResizeDimensions(
        document_->width(), document_->height(), resizeSettings_.mode, resizeSettings_.width, resizeSettings_.height,
        percent, resizeSettings_.edgePixels, resizeSettings_.preserveAspect, resizeSettings_.noEnlargement);
}

void EditorViewModel::applyResize() {
    const std::optional<QImage> base = flattenedBaseForGeometry();
    if (!base) return;
    const QSize target = resolvedResizeDimensions();
    // An unchanged size is reported and dropped here, so it adds no undo step and keeps the
    // annotations.
    if (target == base->size()) {
        showToast(L10n::text(QStringLiteral("目标尺寸与当前尺寸一致")));
        return;
    }
    const ResampleMethod method = resizeSettings_.method;
    // Past the image budget the allocator would refuse the bitmap (or a kernel would throw).
    const std::optional<QImage> resized = DecoderBudget::allows(target.width(), target.height())
                                              ? EditorProcessor::resize(*base, target.width(), target.height(), method)
                                              : std::nullopt;
    if (!resized) {
        showToast(L10n::text(QStringLiteral("调整大小失败")));
        return;
    }
    // The resize is already done, so the transform ignores its argument and hands over the
    // finished image. Doing it beforehand allows the failure message above, since applyGeometry
    // ends silently on failure.
    applyGeometry(
        L10n::text(QStringLiteral("调整大小 %1$@×%2$@"), QString::number(target.width()),
                   QString::number(target.height())),
        [&resized](const QImage&) { return resized; },
        [](const QImage& result) { return sizeToast("已调整为 %1$@ × %2$@", result); });
}

// Makes the resize draft describe the current picture in every mode: its own sides, 100 percent
// and its longer side. The plain setters keep the aspect lock from altering one side while the
// other is set.
void EditorViewModel::syncResizeFromCurrentImage() {
    if (!document_) return;
    setResizeWidth(document_->width());
    setResizeHeight(document_->height());
    setResizePercent(100);
    setResizeEdgePixels(std::max(document_->width(), document_->height()));
}
