#pragma once

class TextRecognizer;

// The process's one text recogniser (Tesseract), shared by every caller so its loaded engines are
// reused.
namespace SharedTextRecognizer {

// Needs a Qt application object: the engines are released when it goes, before Tesseract's own
// data is torn down at exit.
TextRecognizer& instance();

}  // namespace SharedTextRecognizer
