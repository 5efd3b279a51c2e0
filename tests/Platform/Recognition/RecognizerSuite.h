#pragma once

#include "Platform/Recognition/TesseractRecognizer.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// One recogniser for a suite: its engines load once, and go before the program's exit.
class RecognizerSuite : public testing::Test {
public:
    static void SetUpTestSuite() { s_recognizer = std::make_unique<TesseractRecognizer>(); }
    static void TearDownTestSuite() { s_recognizer.reset(); }

protected:
    // The image's text, or what failed.
    static QString read(const QImage& image) {
        const auto text = s_recognizer->recognize(image, {});
        return text ? text->text : QStringLiteral("(failed: %1)").arg(text.error().message);
    }

private:
    static inline std::unique_ptr<TesseractRecognizer> s_recognizer;
};
