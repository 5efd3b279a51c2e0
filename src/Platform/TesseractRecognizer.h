#pragma once

#include "Platform/TesseractEnginePool.h"
#include "Platform/TextRecognizer.h"

#include <QString>

#include <atomic>
#include <thread>

// Offline text recognition with Tesseract 5 (LSTM) and the chi_sim, chi_tra and eng data. Engines
// are pooled: loaded on first use (or by warmUp), shared by parallel calls, freed after a minute idle.
class TesseractRecognizer final : public TextRecognizer {
public:
    struct Config {
        int engineLimit = 1;
        std::chrono::milliseconds idleTimeout = std::chrono::minutes(1);
        TesseractEnginePool::Clock clock = [] { return std::chrono::steady_clock::now(); };
    };
    // As many engines as cores, within the memory they may take.
    static Config defaultConfig();

    TesseractRecognizer();
    explicit TesseractRecognizer(Config config);
    ~TesseractRecognizer() override;

    std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& image, std::stop_token stop) override;
    void warmUp() override;

    int engineCount() const;
    // Frees the engines idle for the timeout (also done by a timer of the pool).
    void releaseIdleEngines();
    // Frees every idle engine; for a recogniser that lives until exit, as Tesseract's data cache
    // must outlive its engines.
    void releaseEngines();

    // Tesseract puts spaces between CJK characters; the text of a line without them.
    static QString removeSpacesBetweenCjk(const QString& line);

private:
    TesseractEnginePool m_pool;
    std::atomic<bool> m_warming = false;
    std::jthread m_warmUp;
};
