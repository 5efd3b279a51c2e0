/*
 * Declares the document state and the history operations over it. The state fields are public, so
 * code that changes annotations, backdrop or counters directly has to call pushUndoSnapshot first
 * to make the change undoable. The private snapshot and restore pair must cover the same fields,
 * or undo would leave some of the state behind.
 */
#pragma once

#include "Models/Editor/AnnotationItem.h"
#include "Models/Editor/BackdropConfig.h"
#include "Models/Editor/ImageHistorySnapshot.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The image the editor works on, with a bounded undo/redo history of whole-state snapshots.
struct ImageDocument {
    static constexpr int maxHistoryCount = 40;

    ImageDocument(const QImage& image, std::optional<QUrl> sourceURL, std::optional<QString> displayNameOverride);

    std::optional<QUrl> sourceURL;
    std::optional<QString> displayNameOverride;
    // Set at construction and left out of snapshots; revertToOriginal reads it.
    QImage originalImage;
    QImage currentImage;
    std::vector<AnnotationItem> annotations;
    BackdropConfig backdrop;
    // revertToOriginal repeats this default and the next one as literals, so change them together.
    double spotlightDimOpacity = 0.55;
    int nextCounterNumber = 1;
    std::vector<ImageHistorySnapshot> undoStack;  // oldest first
    std::vector<ImageHistorySnapshot> redoStack;  // newest undone step last

    QString displayName() const;
    bool hasSourceFile() const { return sourceURL.has_value(); }
    std::optional<QUrl> sourceDirectoryURL() const;
    int width() const { return currentImage.width(); }
    int height() const { return currentImage.height(); }
    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    bool hasChanges() const;

    void pushUndoSnapshot(const QString& label);
    void apply(const QImage& image, const QString& label, bool clearAnnotations);
    bool undo();
    bool redo();
    void revertToOriginal();

private:
    ImageHistorySnapshot snapshot(const QString& label) const;
    void restore(const ImageHistorySnapshot& snapshot);
};
