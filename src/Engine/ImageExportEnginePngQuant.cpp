/*
 * Shrinks a finished PNG by piping it through an external pngquant process and falls back to the
 * unchanged input when that brings nothing. The short compressWithPngQuant looks up the program
 * and hands over to the long one, which makes at most two runs through runPngQuantProcess and
 * judges each by its outcome and size. A fallback result carries a translated note, a compressed
 * one carries none. No state is kept between calls, and the calling thread blocks while the child
 * runs.
 */
#include "Engine/ImageExportEngine.h"

#include "Models/L10n.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace ImageExportEngine {
namespace {

QString missingNote() { return L10n::text(QStringLiteral("未检测到 pngquant 引擎，已回退无损 PNG")); }
QString notSmallerNote() { return L10n::text(QStringLiteral("原 PNG 已接近最优体积，保留无损输出")); }
QString noGainNote() { return L10n::text(QStringLiteral("PNGQuant 压缩收益不足，已保留无损 PNG")); }

// Pairs the input with its own size and false, where a compressed result has true and the size
// before compression.
EncodedImageResult lossless(const QByteArray& png, const QString& note) { return {png, png.size(), false, note}; }

}  // namespace

QStringList pngQuantCandidates() {
    // Beside the program first (its helper and resource folders), then the usual install folders.
    QStringList candidates;
    // applicationDirPath() needs an application object; without one only the fixed install paths
    // are offered.
    if (QCoreApplication::instance()) {
        const QDir programFolder(QCoreApplication::applicationDirPath());
        candidates << programFolder.filePath(QStringLiteral("helpers/pngquant"))
                   << programFolder.filePath(QStringLiteral("pngquant"))
                   << programFolder.filePath(QStringLiteral("../share/korvane/pngquant"));
    }
    candidates << QStringLiteral("/opt/homebrew/bin/pngquant") << QStringLiteral("/usr/local/bin/pngquant")
               << QStringLiteral("/usr/bin/pngquant");
    return candidates;
}

std::optional<QString> locatePngQuantExecutable(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // Folders usually carry the execute bit too, so isFile() is needed to skip a folder of
        // that name.
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return std::nullopt;
}

bool isPngQuantAvailable() { return locatePngQuantExecutable().has_value(); }

EncodedImageResult compressWithPngQuant(const QByteArray& losslessPNG, double quality) {
    return compressWithPngQuant(losslessPNG, quality, locatePngQuantExecutable());
}

EncodedImageResult compressWithPngQuant(const QByteArray& losslessPNG, double quality,
                                        const std::optional<QString>& executable, std::chrono::milliseconds timeLimit) {
    if (!executable) return lossless(losslessPNG, missingNote());
    // A quality of 0.8 gives q = 80 and a first range of 60-80; 0.1 is raised to 30, so the lower
    // bound q - 20 never drops below 10.
    const int q = std::clamp(int(std::lround(quality * 100)), 30, 100);
    const auto smaller = [&](const PngQuantRun& run) {
        return run.outcome == PngQuantRun::Outcome::output && run.data.size() < losslessPNG.size();
    };

    const PngQuantRun first = runPngQuantProcess(*executable, losslessPNG, q - 20, q, timeLimit);
    if (smaller(first)) return {first.data, losslessPNG.size(), true, std::nullopt};
    if (first.outcome == PngQuantRun::Outcome::output) return lossless(losslessPNG, notSmallerNote());
    // A run that hangs is not tried again.
    if (first.outcome == PngQuantRun::Outcome::timedOut) return lossless(losslessPNG, noGainNote());

    // Reached only when the first run gave no output, as when pngquant cannot meet the minimum
    // quality and exits with an error. A minimum of 0 lifts that demand. This run gets a full time
    // limit of its own.
    const PngQuantRun second = runPngQuantProcess(*executable, losslessPNG, 0, q, timeLimit);
    if (smaller(second)) return {second.data, losslessPNG.size(), true, std::nullopt};
    return lossless(losslessPNG, noGainNote());
}

PngQuantRun runPngQuantProcess(const QString& executable, const QByteArray& inputPNG, int minQ, int maxQ,
                               std::chrono::milliseconds timeLimit) {
    QProcess process;
    process.setProgram(executable);
    process.setArguments({QStringLiteral("--quality=%1-%2").arg(minQ).arg(maxQ), QStringLiteral("--speed=3"),
                          QStringLiteral("--strip"), QStringLiteral("-")});
    process.setStandardErrorFile(QProcess::nullDevice());
    // One deadline covers starting and running: if the start takes 2 of 30 seconds, 28 remain for
    // the work.
    const QDeadlineTimer deadline(timeLimit);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(int(std::max<qint64>(1, deadline.remainingTime())))) return {};

    // waitForFinished feeds standard input and drains standard output together, so neither pipe
    // can fill up and stall the child.
    process.write(inputPNG);
    // Marks the end of the input once the pending bytes are written; without it the child would
    // keep waiting for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
        if (process.state() == QProcess::NotRunning) return {};
        process.kill();
        // Gives the killed child up to a second to be reaped before the QProcess is destroyed.
        process.waitForFinished(1000);
        return {PngQuantRun::Outcome::timedOut, {}};
    }
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || output.isEmpty()) return {};
    return {PngQuantRun::Outcome::output, output};
}

}  // namespace ImageExportEngine
