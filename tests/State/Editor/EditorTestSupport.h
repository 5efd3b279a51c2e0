#pragma once

#include "Models/Editor/AnnotationItem.h"
#include "State/Editor/EditorViewModel.h"
#include "support/HangFence.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeTextRecognizer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QSignalSpy>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace EditorTestSupport {

// An opaque image with a different colour in each quadrant, so flips and turns show in the pixels.
inline QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixelColor(x, y, QColor(right ? 220 : 20, bottom ? 200 : 40, right && bottom ? 180 : 60));
        }
    }
    return image;
}

inline AnnotationItem arrow(QPointF start = {10, 10}, QPointF end = {40, 40}) {
    return {QUuid::createUuid(),
            AnnotationKinds::ArrowLine{start,
                                       end,
                                       {},
                                       ArrowBodyStyle::uniform,
                                       ArrowHeadStyle::single,
                                       LineDashStyle::solid,
                                       4,
                                       RGBAColor{1, 0, 0, 1}},
            std::nullopt};
}

inline AnnotationItem blur(QRectF rect = {4, 4, 20, 20}) {
    return {QUuid::createUuid(), AnnotationKinds::BlurErase{rect, BlurEraseMode::opaque, 0.5}, std::nullopt};
}

inline AnnotationItem magnifier(double radius, double zoom = 2, QPointF center = {30, 30}) {
    return {QUuid::createUuid(), AnnotationKinds::Magnifier{center, radius, zoom, false, RGBAColor::white(), 4, false},
            std::nullopt};
}

inline AnnotationItem ruler() {
    return {QUuid::createUuid(), AnnotationKinds::Ruler{{0, 5}, {20, 5}, RGBAColor::white(), RulerScaleFactor::x1},
            std::nullopt};
}

// Counts notifications per field.
struct FieldSpy {
    explicit FieldSpy(EditorViewModel& editor) : spy(&editor, &EditorViewModel::changed) {}
    int count(EditorViewModel::Field field) const {
        int n = 0;
        for (const auto& arguments : spy) n += arguments.at(0).value<EditorViewModel::Field>() == field;
        return n;
    }
    QSignalSpy spy;
};

// Processes events until the condition holds or the time runs out.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000) {
    const QDeadlineTimer deadline(hangFence(milliseconds));
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A recogniser that holds every call until released, so a recognition can be caught in flight.
class GatedRecognizer final : public TextRecognizer {
public:
    std::expected<RecognizedText, TextRecognitionError> recognize(const QImage& image, std::stop_token stop) override {
        std::unique_lock lock(mutex_);
        ++calls_;
        changed_.notify_all();
        // A stop wakes the wait too: a cancelled recognition ends without being released.
        if (!changed_.wait(lock, stop, [&] { return open_; }))
            return std::unexpected(TextRecognitionError{TextRecognitionError::Kind::cancelled, {}});
        return inner.recognize(image, stop);
    }
    void warmUp() override {}
    void release() {
        const std::scoped_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int calls() {
        const std::scoped_lock lock(mutex_);
        return calls_;
    }
    FakeTextRecognizer inner;

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
    int calls_ = 0;
};

// An editor with fakes behind it and, unless told otherwise, a 200 × 100 image loaded.
struct EditorFixture {
    FakeClipboard clipboard;
    FakeTextRecognizer recognizer;
    EditorViewModel editor{clipboard, recognizer};
    void load(const QImage& image = quadrants(200, 100)) {
        editor.loadImage(image, QStringLiteral("test"), std::nullopt);
    }
};

}  // namespace EditorTestSupport
