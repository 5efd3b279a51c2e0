// How long the interface thread is held by a settings change, as a capture makes one (set a value,
// then write): with a 100,000-key settings file, and with that file locked by another process.
// Each side is the whole call on the calling thread; the write itself runs on the file's own
// thread and is not part of the figure. Also the cost of opening such a file at start.
#include "Platform/Settings/SettingsDocument.h"
#include "Platform/Settings/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString bigSettingsFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("Korvane.json"));
    QByteArray text = "{\n";
    for (int i = 0; i < 100000; ++i) {
        text += "    \"other.key." + QByteArray::number(i) + "\": " + SettingsDocument::encode(qlonglong(i)) + ",\n";
    }
    text += "    \"korvane.settings.includeCursor\": " + SettingsDocument::encode(true) + "\n}\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    return path;
}

void changeAsACaptureDoes(benchmark::State& state, bool locked) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const QTemporaryDir dir;
    const QString path = bigSettingsFile(dir);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (locked && !lock.tryLock(0)) state.SkipWithError("could not hold the lock");
    SettingsFile settings(path);
    qlonglong n = 0;
    for (auto _ : state) {
        settings.setValue(QStringLiteral("korvane.settings.lastCaptureRegion"), ++n);
        settings.sync();
        state.PauseTiming();
        QCoreApplication::processEvents();  // results of finished writes come back between captures
        state.ResumeTiming();
    }
    lock.unlock();
}

void BM_SettingsChangeWithABigFile(benchmark::State& state) { changeAsACaptureDoes(state, false); }
void BM_SettingsChangeWithALockedFile(benchmark::State& state) { changeAsACaptureDoes(state, true); }

void BM_OpenABigSettingsFile(benchmark::State& state) {
    const QTemporaryDir dir;
    const QString path = bigSettingsFile(dir);
    for (auto _ : state) {
        SettingsFile settings(path);
        benchmark::DoNotOptimize(settings.contains(QStringLiteral("korvane.settings.includeCursor")));
    }
}

}  // namespace

BENCHMARK(BM_SettingsChangeWithABigFile)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SettingsChangeWithALockedFile)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenABigSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(3);
