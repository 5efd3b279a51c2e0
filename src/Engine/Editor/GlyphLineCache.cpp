/*
 * Shapes a line of text into glyph runs, metrics and an outline, and hands out shared read-only
 * results from a table common to all threads. A lookup that misses shapes the text and stores it;
 * drawing then only replays the stored runs. The mutex is held for the table alone, not while
 * shaping.
 */
#include "Engine/Editor/GlyphLineCache.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <mutex>

namespace GlyphLineCache {
namespace {

constexpr qsizetype maxEntries = 4096;

std::mutex cacheMutex;

GlyphLine shape(AnnotationTypeface face, double pixelSize, const QString& text) {
    const QPaintDevice& device = AnnotationFonts::measuringDevice();
    const QFont font = AnnotationFonts::font(face, pixelSize, device);
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(&device));
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    GlyphLine line;
    line.width = QFontMetricsF(font, &device).horizontalAdvance(text);
    if (!textLine.isValid()) return line;
    line.ascent = textLine.ascent();
    line.descent = textLine.descent();
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        // Layout positions count from the top of the line; with an ascent of 12, a glyph at y = 12
        // moves to 0, the baseline.
        for (QPointF& p : positions) p.ry() -= line.ascent;
        run.setPositions(positions);
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            line.outline.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
        }
        line.runs.append(run);
    }
    // The default odd-even rule would leave holes where the shapes of neighbouring glyphs overlap.
    line.outline.setFillRule(Qt::WindingFill);
    return line;
}

}  // namespace

std::shared_ptr<const GlyphLine> line(AnnotationTypeface face, double pixelSize, const QString& text) {
    static QHash<QString, std::shared_ptr<const GlyphLine>> cache;
    // Seventeen digits tell any two different sizes apart, and the text comes last, so a bar
    // inside it cannot make two keys collide.
    const QString key = QString::number(int(face)) + u'|' + QString::number(pixelSize, 'g', 17) + u'|' + text;
    {
        const std::lock_guard lock(cacheMutex);
        if (const auto found = cache.constFind(key); found != cache.constEnd()) return found.value();
    }
    // Two threads may miss the same key and both shape it; the later insert replaces the earlier
    // entry, while callers holding the old line keep it alive through their pointer.
    auto shaped = std::make_shared<const GlyphLine>(shape(face, pixelSize, text));
    const std::lock_guard lock(cacheMutex);
    // A full cache is simply emptied: lines are cheap to shape again and the working set is small.
    if (cache.size() >= maxEntries) cache.clear();
    cache.insert(key, shaped);
    return shaped;
}

void draw(QPainter& painter, const GlyphLine& line, QPointF baseline) {
    for (const QGlyphRun& run : line.runs) painter.drawGlyphRun(baseline, run);
}

}  // namespace GlyphLineCache
