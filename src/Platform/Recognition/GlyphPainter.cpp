#include "Platform/Recognition/GlyphPainter.h"

#include "Platform/Recognition/LowerPriority.h"

#include <QCoreApplication>
#include <QHash>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace GlyphPainter {
namespace {

QImage canvasFor(const QString& glyph, int pixelSize) {
    QImage image(pixelSize * int(glyph.size()) * 2 + 8, pixelSize * 2 + 8, QImage::Format_Grayscale8);
    image.fill(255);
    return image;
}

// Qt's text drawing, centred in the image.
QImage drawnAsText(const QString& glyph, const QFont& font, int pixelSize) {
    QImage image = canvasFor(glyph, pixelSize);
    QFont sized = font;
    sized.setPixelSize(pixelSize);
    QPainter painter(&image);
    painter.setFont(sized);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, glyph);
    return image;
}

// The font at the pixel size, kept for each size drawn with on this thread: a font in use keeps its
// set-up, which Qt's cache drops from fonts out of use as it grows. A font also keeps every glyph it
// drew: all are let go after as many glyphs as the comparisons keep.
const QRawFont& rawFont(const QFont& font, int pixelSize) {
    thread_local QHash<QString, QRawFont> kept;
    thread_local int drawnSince = 0;
    if (++drawnSince > keptGlyphs) {
        kept.clear();
        drawnSince = 0;
    }
    const QString key = font.toString() + u'\n' + QString::number(int(font.styleStrategy())) + u'\n' +
                        QString::number(int(font.hintingPreference())) + u'\n' + QString::number(pixelSize);
    auto found = kept.find(key);
    if (found == kept.end()) {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        found = kept.insert(key, QRawFont::fromFont(sized));
    }
    return *found;
}

// A value as Qt's text layout keeps it: in 64ths of a pixel, cut (not rounded) to them.
qint64 inSixtyFourths(double value) { return qint64(value * 64); }

// As drawnAsText, pixel for pixel, placed as its layout places a glyph alone (centred by its advance
// and its font's height, in 64ths of a pixel), without laying text out or looking the font up each
// time; a string of more glyphs, or one the font lacks (Qt would draw it from another font), is drawn
// as text.
QImage drawnHere(const QString& glyph, const QFont& font, int pixelSize) {
    const QRawFont& raw = rawFont(font, pixelSize);
    const QList<quint32> glyphs = raw.glyphIndexesForString(glyph);
    if (glyphs.size() != 1 || glyphs.front() == 0) return drawnAsText(glyph, font, pixelSize);
    QImage image = canvasFor(glyph, pixelSize);
    const qint64 ascent = inSixtyFourths(raw.ascent());
    const double height = double(ascent + inSixtyFourths(raw.descent())) / 64;
    const double advance = double(inSixtyFourths(raw.advancesForGlyphIndexes(glyphs).front().x())) / 64;
    const qint64 x = inSixtyFourths((image.width() - advance) / 2);
    const qint64 y = inSixtyFourths((image.height() - height) / 2) + ascent;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF()});
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(double(x) / 64, double(y) / 64), run);
    return image;
}

// The drawing thread and the work handed to it, one piece at a time in the order given.
class Painter {
public:
    Painter() : thread_(QThread::create([this] { serve(); })) {
        thread_->setObjectName(QStringLiteral("GlyphPainter"));
        thread_->start();
    }
    ~Painter() { stop(); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The work's result, done on the drawing thread; nullopt once it has stopped.
    std::optional<QImage> run(std::function<QImage()> work) {
        std::packaged_task<QImage()> task(std::move(work));
        std::future<QImage> result = task.get_future();
        {
            const std::scoped_lock lock(mutex_);
            if (stopping_) return std::nullopt;
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return result.get();
    }

    // Ends the thread once the work given is done; its fonts go with it, while the application that
    // made them still stands.
    void stop() {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_->wait();
    }

private:
    void serve() {
        // As the readers it draws for.
        const LowerPriority lowered;
        for (;;) {
            std::packaged_task<QImage()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<QImage()>> tasks_;
    bool stopping_ = false;
    const std::unique_ptr<QThread> thread_;
};

Painter& painter() {
    static Painter painter;
    // Stopped with the application: the fonts must not outlive it.
    static const bool stopsWithApplication = [] {
        qAddPostRoutine([] { GlyphPainter::painter().stop(); });
        return true;
    }();
    Q_UNUSED(stopsWithApplication);
    return painter;
}

// Set by DrawingHere.
thread_local bool drawingHere = false;

}  // namespace

DrawingHere::DrawingHere() : before_(drawingHere) { drawingHere = true; }
DrawingHere::~DrawingHere() { drawingHere = before_; }

QImage drawn(const QString& glyph, const QFont& font, int pixelSize) {
    if (!drawingHere) {
        if (auto image = painter().run([&] { return drawnHere(glyph, font, pixelSize); })) return *image;
    }
    return drawnAsText(glyph, font, pixelSize);
}

}  // namespace GlyphPainter
