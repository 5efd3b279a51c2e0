#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>

// Screenshots with known text, rendered with Noto Sans CJK, for text recognition tests and
// benchmarks: the kinds of screens people recognise text on.
namespace TextFixtures {

struct Fixture {
    QString name;
    QImage image;
    QString expected;  // lines in reading order joined by "\n"
};

inline QFont font(int pixelSize) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    return f;
}

inline QImage blank(QSize size, QColor background) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(background);
    return image;
}

// Draws lines top-down from `origin`, one every `lineHeight` pixels.
inline void drawLines(QImage& image, const QStringList& lines, QPoint origin, int pixelSize, int lineHeight,
                      QColor colour) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(colour);
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QPoint(origin.x(), origin.y() + pixelSize + i * lineHeight), lines[i]);
    }
}

inline const QStringList& sentences() {
    static const QStringList lines{
        QStringLiteral("今天下午三点在会议室讨论新版本的发布计划"),
        QStringLiteral("The release notes are ready for review."),
        QStringLiteral("请在周五之前提交测试报告和性能数据"),
        QStringLiteral("Build 2048 passed all 316 checks in 12 minutes."),
        QStringLiteral("截图工具支持区域窗口和全屏三种模式"),
        QStringLiteral("Open the settings window to change shortcuts."),
        QStringLiteral("文字识别完成后结果会复制到剪贴板"),
        QStringLiteral("Export the image as PNG, JPEG or WebP."),
        QStringLiteral("这个文件夹里共有二十四张图片"),
        QStringLiteral("Meeting moved to Thursday at 10:30."),
        QStringLiteral("請確認繁體中文的內容是否正確顯示"),
        QStringLiteral("Please check the translated labels again."),
    };
    return lines;
}

inline Fixture mixedLines() {
    const QStringList lines{QStringLiteral("屏幕截图与文字识别"), QStringLiteral("Screenshot and text recognition"),
                            QStringLiteral("请在周五之前提交测试报告"), QStringLiteral("Version 2.5 released today")};
    QImage image = blank({640, 240}, Qt::white);
    drawLines(image, lines, {24, 20}, 28, 50, Qt::black);
    return {QStringLiteral("mixedLines"), image, lines.join(u'\n')};
}

// A full 1920×1080 screen of text lines, as a document window shows it.
inline Fixture densePage() {
    QStringList lines;
    for (int i = 0; i < 30; ++i) lines.append(sentences()[i % sentences().size()]);
    QImage image = blank({1920, 1080}, Qt::white);
    drawLines(image, lines, {60, 20}, 22, 34, QColor(30, 30, 30));
    return {QStringLiteral("densePage"), image, lines.join(u'\n')};
}

// Two columns side by side: each column is read top to bottom, the left one first.
inline Fixture columns() {
    const QStringList left = sentences().mid(0, 5);
    const QStringList right = sentences().mid(6, 5);
    QImage image = blank({1400, 320}, Qt::white);
    drawLines(image, left, {30, 20}, 20, 56, Qt::black);
    drawLines(image, right, {760, 20}, 20, 56, Qt::black);
    return {QStringLiteral("columns"), image, (left + right).join(u'\n')};
}

// Small interface labels: 12-pixel text in a toolbar-like strip.
inline Fixture smallUiText() {
    const QStringList lines{QStringLiteral("文件 编辑 视图 帮助"), QStringLiteral("Save As Export Print"),
                            QStringLiteral("最近打开的文件")};
    QImage image = blank({360, 90}, QColor(246, 246, 246));
    drawLines(image, lines, {10, 6}, 12, 26, QColor(60, 60, 60));
    return {QStringLiteral("smallUiText"), image, lines.join(u'\n')};
}

// Light text on a dark background, as dark themes and terminals show it.
inline Fixture darkBackground() {
    const QStringList lines = sentences().mid(3, 4);
    QImage image = blank({900, 260}, QColor(30, 32, 36));
    drawLines(image, lines, {30, 24}, 22, 52, QColor(225, 225, 225));
    return {QStringLiteral("darkBackground"), image, lines.join(u'\n')};
}

// A chat: bubbles on the left and the right on a grey ground, read top to bottom.
inline Fixture chatBubbles() {
    const QStringList messages{QStringLiteral("晚上一起吃饭吗"), QStringLiteral("Sure, see you at seven."),
                               QStringLiteral("我订好位置了"), QStringLiteral("Great, thanks!")};
    QImage image = blank({720, 400}, QColor(237, 237, 237));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < messages.size(); ++i) {
            const bool mine = i % 2 == 1;
            const QRect bubble(mine ? 380 : 40, 30 + i * 90, 300, 56);
            painter.setPen(Qt::NoPen);
            painter.setBrush(mine ? QColor(149, 236, 105) : Qt::white);
            painter.drawRoundedRect(bubble, 10, 10);
        }
    }
    for (int i = 0; i < messages.size(); ++i) {
        const bool mine = i % 2 == 1;
        drawLines(image, {messages[i]}, {(mine ? 380 : 40) + 16, 30 + i * 90 + 10}, 20, 0, Qt::black);
    }
    return {QStringLiteral("chatBubbles"), image, messages.join(u'\n')};
}

// Edits (insertions, deletions, substitutions of UTF-16 units) that turn one text into the other.
inline int editDistance(const QString& a, const QString& b) {
    QList<int> previous(b.size() + 1);
    QList<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

inline QList<Fixture> all() {
    return {mixedLines(), densePage(), columns(), smallUiText(), darkBackground(), chatBubbles()};
}

}  // namespace TextFixtures
