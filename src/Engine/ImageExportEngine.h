#pragma once

#include "Engine/ImageIOError.h"
#include "Models/EncodedImageResult.h"
#include "Models/ExportOptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <optional>

// The application's one encoder: a bitmap and export options in, file bytes out. Writes nothing to
// disk. PNG output may go through the external pngquant program for palette compression.
namespace ImageExportEngine {

std::expected<EncodedImageResult, ImageIOError> encode(const QImage& image, const ExportOptions& options);

// True when a sampled pixel (a grid of at most about 161 × 161, then the four corners) is not opaque.
bool imageHasTransparency(const QImage& image);

// Tightly packed straight-alpha RGBA rows of the image (4 × width bytes per row), as libwebp wants.
QByteArray unpremultipliedRGBA(const QImage& image);

// --- palette compression through pngquant ---

// Where pngquant is looked for, in order.
QStringList pngQuantCandidates();
// The first candidate that is an executable file; searched anew on every call.
std::optional<QString> locatePngQuantExecutable(const QStringList& candidates = pngQuantCandidates());
bool isPngQuantAvailable();

// Never fails: a strictly smaller palette PNG, or the lossless input with a note.
EncodedImageResult compressWithPngQuant(const QByteArray& losslessPNG, double quality);
EncodedImageResult compressWithPngQuant(const QByteArray& losslessPNG, double quality,
                                        const std::optional<QString>& executable,
                                        std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

struct PngQuantRun {
    enum class Outcome { output, noOutput, timedOut };
    Outcome outcome = Outcome::noOutput;
    QByteArray data;
};
// One run with the PNG on standard input and the result on standard output; standard error is
// discarded. A run past the time limit is killed.
PngQuantRun runPngQuantProcess(const QString& executable, const QByteArray& inputPNG, int minQ, int maxQ,
                               std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

}  // namespace ImageExportEngine
