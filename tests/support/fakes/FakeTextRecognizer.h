#pragma once

#include "Platform/TextRecognizer.h"

#include <QImage>
#include <QStringList>

#include <mutex>

// A recogniser that answers with a set result and remembers what it was asked.
class FakeTextRecognizer final : public TextRecognizer {
public:
    // One line per text, boxes stacked 20 pixels apart.
    static RecognizedText textOf(const QStringList& lines) {
        RecognizedText text{lines.join(u'\n'), {}};
        for (int i = 0; i < lines.size(); ++i) text.lines.append({lines[i], QRect(0, i * 20, 10 * int(lines[i].size()), 16)});
        return text;
    }

    void setResult(std::expected<RecognizedText, TextRecognitionError> result) {
        const std::scoped_lock lock(m_mutex);
        m_result = std::move(result);
    }

    std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& image, std::stop_token stop) override {
        const std::scoped_lock lock(m_mutex);
        m_images.append(image);
        if (stop.stop_requested()) return std::unexpected(TextRecognitionError{TextRecognitionError::Kind::cancelled, {}});
        return m_result;
    }

    void warmUp() override {
        const std::scoped_lock lock(m_mutex);
        ++m_warmUps;
    }

    QList<QImage> images() const {
        const std::scoped_lock lock(m_mutex);
        return m_images;
    }

    int warmUps() const {
        const std::scoped_lock lock(m_mutex);
        return m_warmUps;
    }

private:
    mutable std::mutex m_mutex;
    std::expected<RecognizedText, TextRecognitionError> m_result = RecognizedText{};
    QList<QImage> m_images;
    int m_warmUps = 0;
};
