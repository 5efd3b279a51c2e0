#pragma once

#include <QString>

// Why a text recognition gave no result: the caller stopped it, or the recogniser failed.
struct TextRecognitionError {
    enum class Kind { cancelled, failed };

    Kind kind = Kind::failed;
    QString message;  // only for failed: shown to the user

    friend bool operator==(const TextRecognitionError&, const TextRecognitionError&) = default;
};
