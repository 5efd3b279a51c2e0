/*
 * Builds the recogniser on the first call and shuts it down when the Qt application object is
 * destroyed.
 */
#include "Platform/Recognition/SharedTextRecognizer.h"

#include "Platform/Recognition/TesseractRecognizer.h"

#include <QCoreApplication>

namespace SharedTextRecognizer {
namespace {

TesseractRecognizer& tesseract() {
    static TesseractRecognizer recognizer;
    // A static's initialiser runs once, so later calls register no second routine.
    static const bool releasedAtExit = [] {
        qAddPostRoutine([] { tesseract().shutDown(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return recognizer;
}

}  // namespace

TextRecognizer& instance() { return tesseract(); }

}  // namespace SharedTextRecognizer
