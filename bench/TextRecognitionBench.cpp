// Text recognition of rendered screenshots (tests/support/TextFixtures.h), ours against the
// tesseract command with the same languages (chi_sim+chi_tra+eng), in the same run:
// - BM_Recognize: our recogniser in this process, warm (engines loaded by an untimed first call);
//   the image is already decoded.
// - BM_FirstAfterWarmUp: the first recognition of a new recogniser whose warmUp() was called 2 s
//   before (the time a user takes to select the region of a text capture); the wait is not timed.
// - BM_RecognizeFreshProcess: this program started anew to read the PNG and recognise it once:
//   process start, library and language loading, PNG decoding, recognition.
// - BM_TesseractCommand/fixture/psm/limit: the tesseract command on the same PNG (psm 0: its default
//   page segmentation; 6: one block), with OMP_THREAD_LIMIT=1 when limit is 1 and as installed
//   (OpenMP threads) when 0: process start, language loading, PNG decoding, recognition.
// Each reports `accuracy` (1 − edits / characters, spaces ignored) and the fresh processes their peak
// resident memory (`peak_MB`). The process's own peak (warm runs included) is printed at the end.
#include "Platform/Recognition/TesseractRecognizer.h"
#include "support/TextFixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* languages = "chi_sim+chi_tra+eng";
constexpr const char* recognizeOnce = "--recognize-once";

const QList<std::pair<TextFixtures::Fixture, double>>& fixtures() {
    static const auto list = TextFixtures::withAccuracyFloors();
    return list;
}

TesseractRecognizer& recognizer() {
    static TesseractRecognizer instance;
    return instance;
}

const QTemporaryDir& pngDir() {
    static const QTemporaryDir dir;
    return dir;
}

QString pngOf(int index) {
    const QString path = pngDir().filePath(QStringLiteral("%1.png").arg(index));
    if (!QFile::exists(path)) fixtures()[index].first.image.save(path);
    return path;
}

struct Run {
    QString output;
    double peakMB = 0;
};

// The high-water mark of a running process's resident memory; 0 once it has ended. (The rusage of
// a spawned child is no use here: its high-water mark starts from this process's at exec.)
double peakMBOf(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

// Runs a program to its end, with its standard output and peak resident memory (watched every few
// milliseconds while it runs); `oneOpenMpThread` sets OMP_THREAD_LIMIT=1 for it.
std::optional<Run> run(const QStringList& arguments, bool oneOpenMpThread) {
    const QString outputPath = pngDir().filePath(QStringLiteral("output.txt"));
    const QByteArray outputFile = outputPath.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments) bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
    char limit[] = "OMP_THREAD_LIMIT=1";
    if (oneOpenMpThread) environment.push_back(limit);
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    double peak = 0;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        peak = std::max(peak, peakMBOf(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    QFile output(outputPath);
    if (!output.open(QIODevice::ReadOnly)) return std::nullopt;
    return Run{QString::fromUtf8(output.readAll()).trimmed(), peak};
}

void BM_Recognize(benchmark::State& state) {
    const auto& [fixture, floor] = fixtures()[state.range(0)];
    state.SetLabel(fixture.name.toStdString());
    auto text = recognizer().recognize(fixture.image, {});
    for (auto _ : state) {
        text = recognizer().recognize(fixture.image, {});
        benchmark::DoNotOptimize(text);
    }
    if (!text) {
        state.SkipWithError("recognition failed");
        return;
    }
    state.counters["accuracy"] = TextFixtures::accuracy(text->text, fixture.expected);
}

void BM_FirstAfterWarmUp(benchmark::State& state) {
    const auto& [fixture, floor] = fixtures()[state.range(0)];
    state.SetLabel(fixture.name.toStdString());
    // One recogniser's engines at a time, so the peak printed at the end is one recogniser's.
    recognizer().releaseEngines();
    for (auto _ : state) {
        TesseractRecognizer fresh;
        fresh.warmUp();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto start = std::chrono::steady_clock::now();
        auto text = fresh.recognize(fixture.image, {});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(text);
    }
}

void measureProcess(benchmark::State& state, const QStringList& arguments, bool oneOpenMpThread = false) {
    const auto& [fixture, floor] = fixtures()[state.range(0)];
    state.SetLabel(fixture.name.toStdString());
    std::optional<Run> last;
    for (auto _ : state) {
        last = run(arguments, oneOpenMpThread);
        if (!last) {
            const std::string message = ("failed: " + arguments.join(u' ')).toStdString();
            state.SkipWithError(message.c_str());
            return;
        }
    }
    state.counters["accuracy"] = TextFixtures::accuracy(last->output, fixture.expected);
    state.counters["peak_MB"] = last->peakMB;
}

void BM_RecognizeFreshProcess(benchmark::State& state) {
    measureProcess(state, {QCoreApplication::applicationFilePath(), QString::fromLatin1(recognizeOnce),
                           pngOf(int(state.range(0)))});
}

void BM_TesseractCommand(benchmark::State& state) {
    QStringList arguments{QStringLiteral("tesseract"), pngOf(int(state.range(0))), QStringLiteral("-"),
                          QStringLiteral("-l"), QString::fromLatin1(languages)};
    if (state.range(1) != 0) arguments << QStringLiteral("--psm") << QString::number(state.range(1));
    measureProcess(state, arguments, state.range(2) != 0);
}

// Registered once the application exists: the fixtures are drawn with its fonts.
void registerBenchmarks() {
    const auto each = [](const char* name, auto function, int iterations, std::vector<int64_t> extra) {
        for (int i = 0; i < fixtures().size(); ++i) {
            std::vector<int64_t> arguments{i};
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            benchmark::RegisterBenchmark(name, function)
                ->Args(arguments)
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    };
    each("BM_Recognize", BM_Recognize, 3, {});
    benchmark::RegisterBenchmark("BM_FirstAfterWarmUp", BM_FirstAfterWarmUp)
        ->Arg(0)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    each("BM_RecognizeFreshProcess", BM_RecognizeFreshProcess, 1, {});
    each("BM_TesseractCommand", BM_TesseractCommand, 1, {0, 1});
    each("BM_TesseractCommand", BM_TesseractCommand, 1, {6, 1});
    each("BM_TesseractCommand", BM_TesseractCommand, 1, {0, 0});
    each("BM_TesseractCommand", BM_TesseractCommand, 1, {6, 0});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], recognizeOnce) == 0) {
        TesseractRecognizer once;
        const auto text = once.recognize(QImage(QString::fromLocal8Bit(argv[2])), {});
        if (!text) return 1;
        std::cout << text->text.toStdString() << std::endl;
        return 0;
    }
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recognizer().releaseEngines();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak resident memory of this process (warm runs): %.0f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
