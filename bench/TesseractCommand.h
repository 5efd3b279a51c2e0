#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <optional>

// The `tesseract` command as the benchmarks run it beside ours.
namespace TesseractCommand {

// What `tesseract PNG - -l chi_sim+chi_tra+eng` reads (its default page segmentation), its empty
// lines between blocks left out; nullopt when it failed or is not installed. One OpenMP thread: on
// a busy machine its teams spin against the other work (seen: 30–70 s for a small image) and the
// comparison would measure the load.
inline std::optional<QString> read(const QString& png) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("tesseract"),
                  {png, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("chi_sim+chi_tra+eng")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput())
        .trimmed()
        .replace(QRegularExpression(QStringLiteral("\n\\s*\n")), QStringLiteral("\n"));
}

}  // namespace TesseractCommand
