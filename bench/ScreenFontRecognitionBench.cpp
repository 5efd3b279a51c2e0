// Text recognition of screenshots whose glyphs other renderers drew (tests/support/ScreenFontFixtures.h:
// Pango hinted grey, Pango unhinted sub-pixel, ImageMagick, Qt unhinted and hinted), ours against the tesseract
// command in the same run, one row per kind, Chinese font and renderer:
// - BM_Ours: our recogniser in this process, warm (engines loaded before the first row, untimed);
//   the image is already in memory. Time: recognition only.
// - BM_TesseractCommand: `tesseract <png> - -l chi_sim+chi_tra+eng` (its default page segmentation,
//   one OpenMP thread) on the same pixels saved as PNG. Time: process start, language
//   loading, PNG decoding, recognition.
// Each row reports `accuracy` (1 − edits / characters, spaces ignored). Rows whose text differs
// from the truth print both texts to standard error.
// `--save-fixtures DIR` saves the fixtures as PNG; `--read PNG...` prints what ours reads in them, line by
// line with each line's box.
#include "Platform/Recognition/TesseractRecognizer.h"
#include "TesseractCommand.h"
#include "support/ScreenFontFixtures.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>

namespace {

const QList<TextFixtures::Fixture>& fixtures() {
    static const QList<TextFixtures::Fixture> list = [] {
        QList<TextFixtures::Fixture> drawn;
        for (const ScreenFontFixtures::Kind& kind : ScreenFontFixtures::kinds()) {
            for (const ScreenFontFixtures::ChineseFont& font : ScreenFontFixtures::chineseFonts()) {
                for (const ScreenFontFixtures::Renderer renderer : ScreenFontFixtures::renderers()) {
                    if (auto fixture = ScreenFontFixtures::render(ScreenFontFixtures::inFont(kind, font), renderer)) {
                        drawn.append(*fixture);
                    }
                }
            }
        }
        return drawn;
    }();
    return list;
}

TesseractRecognizer& recognizer() {
    static TesseractRecognizer instance;
    return instance;
}

void report(benchmark::State& state, const char* side, const TextFixtures::Fixture& fixture, const QString& read) {
    const double accuracy = TextFixtures::accuracy(read, fixture.expected);
    state.counters["accuracy"] = accuracy;
    if (accuracy < 1.0) {
        std::cerr << "-- " << side << ' ' << fixture.name.toStdString()
                  << "\n   read: " << QString(read).replace(u'\n', QStringLiteral(" | ")).toStdString()
                  << "\n   true: " << QString(fixture.expected).replace(u'\n', QStringLiteral(" | ")).toStdString()
                  << '\n';
    }
}

void BM_Ours(benchmark::State& state) {
    const TextFixtures::Fixture& fixture = fixtures()[state.range(0)];
    state.SetLabel(fixture.name.toStdString());
    std::expected<RecognizedText, TextRecognitionError> text;
    for (auto _ : state) text = recognizer().recognize(fixture.image, {});
    if (!text) {
        state.SkipWithError("recognition failed");
        return;
    }
    report(state, "ours", fixture, text->text);
}

void BM_TesseractCommand(benchmark::State& state) {
    static const QTemporaryDir dir;
    const TextFixtures::Fixture& fixture = fixtures()[state.range(0)];
    state.SetLabel(fixture.name.toStdString());
    const QString png = dir.filePath(QStringLiteral("%1.png").arg(state.range(0)));
    fixture.image.save(png);
    QString read;
    for (auto _ : state) {
        const std::optional<QString> text = TesseractCommand::read(png);
        if (!text) {
            state.SkipWithError("the tesseract command failed");
            return;
        }
        read = *text;
    }
    report(state, "tesseract", fixture, read);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--save-fixtures") == 0) {
        for (const TextFixtures::Fixture& fixture : fixtures()) {
            fixture.image.save(QString::fromLocal8Bit(argv[2]) + u'/' + QString(fixture.name).replace(u'/', u'_') +
                               QStringLiteral(".png"));
        }
        return 0;
    }
    if (argc >= 3 && qstrcmp(argv[1], "--read") == 0) {
        for (int i = 2; i < argc; ++i) {
            const auto text = recognizer().recognize(QImage(QString::fromLocal8Bit(argv[i])), {});
            std::cout << "== " << argv[i] << '\n';
            if (!text) std::cout << "(failed)\n";
            for (const RecognizedLine& line : text ? text->lines : QList<RecognizedLine>()) {
                const QRect& box = line.box;
                std::cout << QStringLiteral("[%1,%2 %3x%4] ")
                                 .arg(box.left())
                                 .arg(box.top())
                                 .arg(box.width())
                                 .arg(box.height())
                                 .toStdString()
                          << line.text.toStdString() << '\n';
            }
            std::cout << std::flush;
        }
        recognizer().releaseEngines();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (fixtures().isEmpty()) {
        std::cerr << "No renderer or font found (pango-view, convert, the fonts of scripts/packages.txt)\n";
        return 1;
    }
    (void)recognizer().recognize(fixtures().front().image, {});
    for (const char* name : {"BM_Ours", "BM_TesseractCommand"}) {
        for (int i = 0; i < fixtures().size(); ++i) {
            benchmark::RegisterBenchmark(name, std::string_view(name) == "BM_Ours" ? BM_Ours : BM_TesseractCommand)
                ->Arg(i)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recognizer().releaseEngines();
    return 0;
}
