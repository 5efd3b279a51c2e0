#pragma once

#include "Platform/Recognition/TesseractEnginePool.h"
#include "Platform/Recognition/TextRecognizer.h"

#include <QFuture>
#include <QList>
#include <QThreadPool>

#include <mutex>
#include <stop_token>

// Offline text recognition with Tesseract 5 (LSTM): lines found by TextLineFinder, each read on
// its own by the Simplified Chinese model (which reads English too) and, when it holds Chinese, by
// the Traditional one, the script then chosen by comparing the characters where they differ with
// the image (the English model's word list settles Latin look-alikes). Engines are pooled: loaded
// on first use (or by warmUp), shared by parallel calls, freed after a minute idle but for the kept
// ones (loaded by keepReady).
class TesseractRecognizer final : public TextRecognizer {
public:
    struct Config {
        int workers = 1;             // lines read at once, each with a Simplified Chinese engine
        int traditionalEngines = 1;  // engines for the Traditional reading, lent per line
        int keptEngines = 0;         // of each model, kept loaded however long idle (keepReady loads them)
        std::chrono::milliseconds idleTimeout = std::chrono::minutes(1);
        TesseractEnginePool::Clock clock = [] { return std::chrono::steady_clock::now(); };
    };
    // Workers for the cores, within the memory the engines may take.
    static Config defaultConfig();

    TesseractRecognizer();
    explicit TesseractRecognizer(Config config);
    ~TesseractRecognizer() override;

    std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& image, std::stop_token stop) override;
    std::expected<RecognizedText, TextRecognitionError> recognizeRows(const QImage& image, Rows rows,
                                                                      std::stop_token stop) override;
    void warmUp() override;
    void keepReady() override;

    int engineCount() const;
    // Frees the engines idle for the timeout (also done by the pools' own check).
    void releaseIdleEngines();
    // Frees every idle engine; for a recogniser that lives until exit, as Tesseract's data cache
    // must outlive its engines.
    void releaseEngines();
    // Frees every engine and keeps none from now on, once a warm-up under way has stopped. For the
    // end of the process: Tesseract's data cache goes with its static objects at exit, and an
    // engine still loading or freed after that reads freed memory.
    void shutDown();

private:
    // Reading, loading and freeing engines run here, apart from the shared worker pool: a reader
    // waits for an engine, and a shared slot held meanwhile would keep other work waiting.
    QThreadPool tasks_;
    TesseractEnginePool simplified_;
    TesseractEnginePool traditional_;
    TesseractEnginePool english_;
    const int workers_;
    const int traditionalEngines_;
    const int keptEngines_;
    std::mutex preparationsMutex_;
    QList<QFuture<void>> preparations_;
    std::stop_source stopping_;

    // The lines reaching into `rows`, read by up to `workers` engines at once.
    std::expected<RecognizedText, TextRecognitionError> readWith(const QImage& image, Rows rows, int workers,
                                                                 std::stop_token stop);
    // Loads engines in the background, a task per model (loaded side by side, many engines' memory
    // faults slowed each other).
    void prepareInBackground(int simplified, int traditional);
};
