/*
 * Drives the export engine's pngquant step, mostly with small shell scripts in place of the
 * program, so that output, exit code and hanging can be chosen. Each script logs its arguments in
 * the test's temporary home, and calls() reads them back to show how many runs there were and with
 * which quality range. The lossless PNG handed in is the baseline: it is replaced only by a
 * smaller result and otherwise comes back with a note. The last test uses the real program and is
 * skipped where that is not installed.
 */
#include "Engine/ImageExportEngine.h"
#include "EngineTestImages.h"
#include "Models/L10n.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace EngineTestImages;
using namespace std::chrono_literals;

namespace {

// A stand-in for pngquant: appends its arguments to a log and runs the given shell body.
QString standIn(const TempHome& home, const QString& name, const QString& body) {
    const QString path = home.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // "$*" joins the arguments into one line, so the log has one line per run. Both placeholders
    // are filled in a single pass, so a percent sign in the body is not expanded again.
    file.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> \"%1\"\n%2\n")
                   .arg(home.file(QStringLiteral("calls.log")), body)
                   .toUtf8());
    // The script must be closed before it is run: its text has to reach the disk, and Linux
    // refuses to execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList calls(const TempHome& home) {
    QFile file(home.file(QStringLiteral("calls.log")));
    // No log means that the program was never started, which counts as an empty list.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray losslessPng() {
    // Few colours, so the real pngquant has something to gain.
    const QImage image = make(256, 128, [](int x, int y) {
        return ((x / 16) + (y / 16)) % 3 == 0 ? Pixel{30, 144, 255, 255} : Pixel{(x / 32) * 30, 60, 90, 255};
    });
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// These are keys for L10n::text, so the tests compare translated notes. The first belongs to a
// first run that worked without saving anything, the second to a failed second run or one without
// gain, and to a timeout.
const QString notSmaller = QStringLiteral("原 PNG 已接近最优体积，保留无损输出");
const QString noGain = QStringLiteral("PNGQuant 压缩收益不足，已保留无损 PNG");

}  // namespace

TEST(ImageExportEnginePngQuantTest, QualityRangesOfTheFirstRun) {
    TempHome home;
    // The script drains its input first, so the engine can write the whole PNG, and printf adds no
    // newline to the output.
    const QString tool = standIn(home, QStringLiteral("pq"), QStringLiteral("cat > /dev/null; printf small"));
    // The upper end is the quality as a rounded percentage and the lower end lies 20 below it:
    // 0.845 becomes 85 and gives 65-85. A quality of 0.2 is raised to 30 and 1.7 is cut to 100.
    const std::pair<double, const char*> cases[] = {
        {0.85, "--quality=65-85 --speed=3 --strip -"}, {0.2, "--quality=10-30 --speed=3 --strip -"},
        {1.0, "--quality=80-100 --speed=3 --strip -"}, {0.845, "--quality=65-85 --speed=3 --strip -"},
        {1.7, "--quality=80-100 --speed=3 --strip -"},
    };
    const QByteArray png = losslessPng();
    for (const auto& [quality, expected] : cases) {
        // The log is appended to, so it is removed to leave one line per round.
        QFile::remove(home.file(QStringLiteral("calls.log")));
        const EncodedImageResult result = ImageExportEngine::compressWithPngQuant(png, quality, tool);
        EXPECT_EQ(calls(home), QStringList{QString::fromLatin1(expected)}) << quality;
        EXPECT_EQ(result.data, QByteArray("small"));
        EXPECT_TRUE(result.usedPngQuant);
        // The baseline stays the size of the input even when the data has been replaced.
        EXPECT_EQ(result.baselineByteCount, png.size());
        EXPECT_FALSE(result.note.has_value());
    }
}

TEST(ImageExportEnginePngQuantTest, OutcomesOfTheTwoRuns) {
    const QByteArray png = losslessPng();
    const QString sameSize = QStringLiteral("cat");  // echoes the input: exactly as large
    struct Case {
        const char* name;
        QString body;
        QStringList expectedRanges;
        bool used;
        std::optional<QString> note;
    };
    // A first run that succeeds with output settles the matter, even if nothing is saved. A
    // non-zero exit, whatever its number, or empty output leads to a second run with the minimum
    // lowered to 0. Output must be strictly smaller to be used, so an equal size keeps the input.
    const Case cases[] = {
        {"first run smaller",
         QStringLiteral("cat > /dev/null; printf tiny"),
         {QStringLiteral("65-85")},
         true,
         std::nullopt},
        {"first run exactly as large", sameSize, {QStringLiteral("65-85")}, false, notSmaller},
        {"first run larger", QStringLiteral("cat; printf more"), {QStringLiteral("65-85")}, false, notSmaller},
        {"first run fails, second smaller",
         QStringLiteral("cat > /dev/null; case \"$1\" in --quality=65-85) exit 99;; esac; printf tiny"),
         {QStringLiteral("65-85"), QStringLiteral("0-85")},
         true,
         std::nullopt},
        {"both fail",
         QStringLiteral("cat > /dev/null; exit 1"),
         {QStringLiteral("65-85"), QStringLiteral("0-85")},
         false,
         noGain},
        {"empty output twice",
         QStringLiteral("cat > /dev/null"),
         {QStringLiteral("65-85"), QStringLiteral("0-85")},
         false,
         noGain},
        {"second run not smaller",
         QStringLiteral("case \"$1\" in --quality=65-85) cat > /dev/null; exit 2;; esac; cat"),
         {QStringLiteral("65-85"), QStringLiteral("0-85")},
         false,
         noGain},
        {"exits without reading its input",
         QStringLiteral("exit 3"),
         {QStringLiteral("65-85"), QStringLiteral("0-85")},
         false,
         noGain},
    };
    for (const Case& c : cases) {
        // A new home for each case starts with an empty log.
        TempHome home;
        const QString tool = standIn(home, QStringLiteral("pq"), c.body);
        // One script exits without reading its input, so the write to it may fail. This has to
        // count as an ordinary failed run and must not end the test process.
        const EncodedImageResult result = ImageExportEngine::compressWithPngQuant(png, 0.85, tool);
        QStringList ranges;
        // The first word of a logged line without its option name is the range: "--quality=0-85
        // --speed=3" gives "0-85".
        for (const QString& call : calls(home))
            ranges << call.section(u' ', 0, 0).mid(QStringLiteral("--quality=").size());
        EXPECT_EQ(ranges, c.expectedRanges) << c.name;
        EXPECT_EQ(result.usedPngQuant, c.used) << c.name;
        if (!c.used) {
            // The lossless bytes must come back unchanged, not encoded anew.
            EXPECT_EQ(result.data, png) << c.name;
        }
        EXPECT_EQ(result.baselineByteCount, png.size()) << c.name;
        EXPECT_EQ(result.note, c.note ? std::optional(L10n::text(*c.note)) : std::nullopt) << c.name;
    }
}

TEST(ImageExportEnginePngQuantTest, HangingProgramIsKilledAndNotRetried) {
    TempHome home;
    const QString pidFile = home.file(QStringLiteral("pid"));
    // exec replaces the shell with sleep under the same process id, so the id written to the file
    // is that of the process that hangs.
    const QString tool =
        standIn(home, QStringLiteral("pq"), QStringLiteral("echo $$ > '%1'; exec sleep 600").arg(pidFile));
    const QByteArray png = losslessPng();
    // The deadline leaves a busy machine time to start the stand-in's shell and log the call.
    const EncodedImageResult result = ImageExportEngine::compressWithPngQuant(png, 0.85, tool, 3s);
    // Killed, not waited for: the stand-in sleeping for ten minutes is gone once the call is back.
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const QByteArray id = pid.readAll().trimmed();
    ASSERT_FALSE(id.isEmpty());
    QFile state(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(id)));
    // A process that is gone has no stat file. One that was killed but not yet collected shows
    // state Z after its name in brackets, and that passes too.
    EXPECT_FALSE(state.open(QIODevice::ReadOnly) && !state.readAll().contains(") Z ")) << "still running";
    // A second run could hang for the full deadline again, so a timeout ends the attempt.
    EXPECT_EQ(calls(home).size(), 1);
    EXPECT_EQ(result.data, png);
    EXPECT_FALSE(result.usedPngQuant);
    EXPECT_EQ(result.note, L10n::text(noGain));
}

TEST(ImageExportEnginePngQuantTest, LocatingTheProgram) {
    TempHome home;
    const QString plain = home.file(QStringLiteral("not-executable"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString tool = standIn(home, QStringLiteral("pq"), QStringLiteral("exit 0"));
    // The first usable candidate wins. The home directory is in the list because directories carry
    // execute permission as well, so checking that alone would accept one.
    EXPECT_EQ(
        ImageExportEngine::locatePngQuantExecutable({home.file(QStringLiteral("missing")), plain, home.path(), tool}),
        tool);
    EXPECT_EQ(ImageExportEngine::locatePngQuantExecutable({plain, home.path()}), std::nullopt);
    EXPECT_TRUE(ImageExportEngine::pngQuantCandidates().endsWith(QStringLiteral("/usr/bin/pngquant")));

    const QByteArray png = losslessPng();
    // Without a program the export still succeeds with the lossless bytes, and only the note
    // tells.
    const EncodedImageResult missing = ImageExportEngine::compressWithPngQuant(png, 0.85, std::nullopt);
    EXPECT_EQ(missing.data, png);
    EXPECT_EQ(missing.baselineByteCount, png.size());
    EXPECT_FALSE(missing.usedPngQuant);
    EXPECT_EQ(missing.note, L10n::text(QStringLiteral("未检测到 pngquant 引擎，已回退无损 PNG")));
    // A program that cannot be started is reported as giving no output.
    EXPECT_EQ(ImageExportEngine::runPngQuantProcess(plain, png, 0, 85).outcome,
              ImageExportEngine::PngQuantRun::Outcome::noOutput);
}

TEST(ImageExportEnginePngQuantTest, RealPngQuantThroughTheEncoder) {
    if (!ImageExportEngine::isPngQuantAvailable()) GTEST_SKIP() << "pngquant is not installed";
    // Red takes many values here, so the real program has to reduce colours and not merely repack
    // the file.
    const QImage image = make(256, 128, [](int x, int y) {
        return ((x / 16) + (y / 16)) % 3 == 0 ? Pixel{30, 144, 255, 255} : Pixel{(x * y) % 256, 60, 90, 255};
    });
    const ExportOptions opts{.format = ExportFormat::png,
                             .quality = 0.9,
                             .preserveTransparency = true,
                             .backgroundFillColor = RGBAColor::white(),
                             .pngQuantEnabled = true,
                             .pngQuantQuality = 0.85,
                             .webpLossless = false};
    const auto result = ImageExportEngine::encode(image, opts);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->baselineByteCount.has_value());
    // On failure the engine's own note is printed, as it gives the reason for the fallback.
    ASSERT_TRUE(result->usedPngQuant) << result->note.value_or(QString()).toStdString();
    EXPECT_LT(result->data.size(), *result->baselineByteCount);
    const auto decoded = ImageIOHelper::loadImage(result->data);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), image.size());
    // The corner lies in a flat blue block. The palette may shift its colour a little, hence the
    // tolerance of 12.
    EXPECT_TRUE(near(pixelAt(*decoded, 0, 0), Pixel{30, 144, 255, 255}, 12)) << pixelAt(*decoded, 0, 0);
}
