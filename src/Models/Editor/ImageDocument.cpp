/*
 * Keeps the picture being edited and moves whole-document states between an undo and a redo stack.
 * Edits go through pushUndoSnapshot, which must run before anything changes because it stores the
 * state as it stands. undo and redo then swap the live state with the top of one stack and put the
 * state they leave on the other.
 */
#include "Models/Editor/ImageDocument.h"

#include "Models/L10n.h"

ImageDocument::ImageDocument(const QImage& image, std::optional<QUrl> sourceURL,
                             std::optional<QString> displayNameOverride)
    : sourceURL(std::move(sourceURL)),
      displayNameOverride(std::move(displayNameOverride)),
      originalImage(image),
      currentImage(image) {}

QString ImageDocument::displayName() const {
    // The source file's name wins even when an override was given.
    if (sourceURL) return sourceURL->fileName();
    if (displayNameOverride) return *displayNameOverride;
    return L10n::text(QStringLiteral("未命名图片"));
}

std::optional<QUrl> ImageDocument::sourceDirectoryURL() const {
    if (!sourceURL) return std::nullopt;
    return sourceURL->adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

// Opacity or counter changes alone do not count, and revertToOriginal does nothing while this is
// false.
bool ImageDocument::hasChanges() const { return !undoStack.empty() || !annotations.empty() || backdrop.isEnabled; }

ImageHistorySnapshot ImageDocument::snapshot(const QString& label) const {
    return {currentImage, annotations, backdrop, spotlightDimOpacity, nextCounterNumber, label};
}

void ImageDocument::restore(const ImageHistorySnapshot& s) {
    currentImage = s.image;
    annotations = s.annotations;
    backdrop = s.backdrop;
    spotlightDimOpacity = s.spotlightDimOpacity;
    nextCounterNumber = s.nextCounterNumber;
}

void ImageDocument::pushUndoSnapshot(const QString& label) {
    undoStack.push_back(snapshot(label));
    if (undoStack.size() > maxHistoryCount) {
        // Drops the oldest entries: with 41 stored and a limit of 40, the first one goes.
        undoStack.erase(undoStack.begin(), undoStack.end() - maxHistoryCount);
    }
    redoStack.clear();
}

void ImageDocument::apply(const QImage& image, const QString& label, bool clearAnnotations) {
    pushUndoSnapshot(label);
    currentImage = image;
    if (clearAnnotations) annotations.clear();
}

bool ImageDocument::undo() {
    if (undoStack.empty()) return false;
    ImageHistorySnapshot step = std::move(undoStack.back());
    undoStack.pop_back();
    // The step's label travels with it, so redo carries the same label as the undone edit. Each
    // undo moves one entry across, so neither direction needs trimming.
    redoStack.push_back(snapshot(step.label));
    restore(step);
    return true;
}

bool ImageDocument::redo() {
    if (redoStack.empty()) return false;
    ImageHistorySnapshot step = std::move(redoStack.back());
    redoStack.pop_back();
    undoStack.push_back(snapshot(step.label));
    restore(step);
    return true;
}

void ImageDocument::revertToOriginal() {
    if (!hasChanges()) return;
    // Recorded first, so the revert can itself be undone.
    pushUndoSnapshot(L10n::text(QStringLiteral("还原原图")));
    currentImage = originalImage;
    annotations.clear();
    backdrop = BackdropConfig{};
    spotlightDimOpacity = 0.55;
    nextCounterNumber = 1;
}
