/*
 * Returns one preset answer to every recognition request that is not cancelled, and logs the
 * images and the warm-up calls. One mutex guards the answer, the log and the counters, so requests
 * may come from a worker thread while the test sets or reads them. The getters return copies,
 * which stay unchanged when later requests arrive.
 */
#pragma once

#include "Platform/Recognition/TextRecognizer.h"

#include <QImage>
#include <QStringList>

#include <mutex>

// A recogniser that answers with a set result and remembers what it was asked.
class FakeTextRecognizer final : public TextRecognizer {
public:
    // One line per text, boxes stacked 20 pixels apart.
    static RecognizedText textOf(const QStringList& lines) {
        // Boxes are 10 pixels wide per character and 16 high: "ab" and "cde" give the text
        // "ab\ncde" with boxes 20 wide at y 0 and 30 wide at y 20.
        RecognizedText text{lines.join(u'\n'), {}};
        for (int i = 0; i < lines.size(); ++i)
            text.lines.append({lines[i], QRect(0, i * 20, 10 * int(lines[i].size()), 16)});
        return text;
    }

    void setResult(std::expected<RecognizedText, TextRecognitionError> result) {
        const std::scoped_lock lock(mutex_);
        result_ = std::move(result);
    }

    std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& image, std::stop_token stop) override {
        const std::scoped_lock lock(mutex_);
        // Logged before the stop check, so cancelled requests appear in images() too.
        images_.append(image);
        if (stop.stop_requested())
            return std::unexpected(TextRecognitionError{TextRecognitionError::Kind::cancelled, {}});
        return result_;
    }

    void warmUp() override {
        const std::scoped_lock lock(mutex_);
        ++warmUps_;
    }

    void keepReady() override {
        const std::scoped_lock lock(mutex_);
        ++keepReadies_;
    }

    int keepReadies() const {
        const std::scoped_lock lock(mutex_);
        return keepReadies_;
    }

    QList<QImage> images() const {
        const std::scoped_lock lock(mutex_);
        return images_;
    }

    int warmUps() const {
        const std::scoped_lock lock(mutex_);
        return warmUps_;
    }

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::expected<RecognizedText, TextRecognitionError> result_ = RecognizedText{};
    QList<QImage> images_;
    int warmUps_ = 0;
    int keepReadies_ = 0;
};
