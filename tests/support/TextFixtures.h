#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>

// Screenshots with known text, rendered with Noto Sans CJK and DejaVu Sans at 12–22 px (28 px for
// the plain first case), for text recognition tests and benchmarks: the kinds of screens people
// recognise text on.
namespace TextFixtures {

struct Fixture {
    QString name;
    QImage image;
    QString expected;  // lines in reading order joined by "\n"
};

inline const QString sans = QStringLiteral("Noto Sans CJK SC");
inline const QString traditionalSans = QStringLiteral("Noto Sans CJK TC");
inline const QString dejaVu = QStringLiteral("DejaVu Sans");  // Chinese in the system's fallback font

inline QFont font(int pixelSize, const QString& family = sans) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    return f;
}

inline QImage blank(QSize size, QColor background) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(background);
    return image;
}

// Draws lines top-down from `origin`, one every `lineHeight` pixels.
inline void drawLines(QImage& image, const QStringList& lines, QPoint origin, const QFont& font, int lineHeight,
                      QColor colour) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QPoint(origin.x(), origin.y() + font.pixelSize() + i * lineHeight), lines[i]);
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
    };
    return lines;
}

inline Fixture mixedLines() {
    const QStringList lines{QStringLiteral("屏幕截图与文字识别"), QStringLiteral("Screenshot and text recognition"),
                            QStringLiteral("请在周五之前提交测试报告"), QStringLiteral("Version 2.5 released today")};
    QImage image = blank({640, 240}, Qt::white);
    drawLines(image, lines, {24, 20}, font(28), 50, Qt::black);
    return {QStringLiteral("mixedLines"), image, lines.join(u'\n')};
}

// A full 1920×1080 screen of 40 long lines mixing Chinese and English on one baseline.
inline Fixture densePage() {
    QStringList lines;
    for (int i = 1; i <= 40; ++i) {
        lines.append(
            QStringLiteral("第%1行：截屏工具测试文本，包含中文与 English words %2 混排。The quick brown fox %3.")
                .arg(i)
                .arg(12345 + 7 * i)
                .arg(i % 10));
    }
    QImage image = blank({1920, 1080}, Qt::white);
    drawLines(image, lines, {40, 6}, font(18), 26, QColor(30, 30, 30));
    return {QStringLiteral("densePage"), image, lines.join(u'\n')};
}

// Two columns of short items, Chinese left and English right: the left one is read first.
inline Fixture columns() {
    const QStringList left{QStringLiteral("常规设置"), QStringLiteral("快捷键"),       QStringLiteral("截图保存位置"),
                           QStringLiteral("左栏显示"), QStringLiteral("文件命名规则"), QStringLiteral("关于本软件")};
    const QStringList right{QStringLiteral("General settings"),  QStringLiteral("Keyboard shortcuts"),
                            QStringLiteral("Save location"),     QStringLiteral("Show the left panel"),
                            QStringLiteral("File naming rules"), QStringLiteral("About this app")};
    QImage image = blank({1000, 300}, Qt::white);
    drawLines(image, left, {30, 16}, font(18), 44, Qt::black);
    drawLines(image, right, {520, 16}, font(16, dejaVu), 44, Qt::black);
    return {QStringLiteral("columns"), image, (left + right).join(u'\n')};
}

// Small interface labels: 12-pixel text in a toolbar-like strip.
inline Fixture smallUiText() {
    const QStringList lines{QStringLiteral("文件 编辑 视图 帮助"), QStringLiteral("Save As Export Print"),
                            QStringLiteral("最近打开的文件"), QStringLiteral("Zoom 100% Fit Window")};
    QImage image = blank({360, 110}, QColor(246, 246, 246));
    drawLines(image, lines, {10, 6}, font(12), 24, QColor(60, 60, 60));
    return {QStringLiteral("smallUiText"), image, lines.join(u'\n')};
}

// Light text on a dark background, as dark themes and terminals show it.
inline Fixture darkBackground() {
    const QStringList lines = sentences().mid(3, 4);
    QImage image = blank({900, 260}, QColor(30, 32, 36));
    drawLines(image, lines, {30, 24}, font(20, dejaVu), 52, QColor(225, 225, 225));
    return {QStringLiteral("darkBackground"), image, lines.join(u'\n')};
}

// A chat: white bubbles on the left, green ones on the right, on a grey ground, read top to bottom.
inline Fixture chatBubbles() {
    const QStringList messages{QStringLiteral("晚上一起吃饭吗"), QStringLiteral("Sure, see you at seven."),
                               QStringLiteral("我订好位置了，就在公司楼下"), QStringLiteral("Great, thanks!"),
                               QStringLiteral("记得带上周的报告")};
    QImage image = blank({720, 480}, QColor(237, 237, 237));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < messages.size(); ++i) {
            const bool mine = i % 2 == 1;
            painter.setPen(Qt::NoPen);
            painter.setBrush(mine ? QColor(149, 236, 105) : Qt::white);
            painter.drawRoundedRect(QRect(mine ? 380 : 40, 30 + i * 88, 300, 56), 10, 10);
        }
    }
    for (int i = 0; i < messages.size(); ++i) {
        const bool mine = i % 2 == 1;
        drawLines(image, {messages[i]}, {(mine ? 380 : 40) + 16, 30 + i * 88 + 12}, font(18), 0, Qt::black);
    }
    return {QStringLiteral("chatBubbles"), image, messages.join(u'\n')};
}

// Menu items and prose with full-width punctuation, an ellipsis and key symbols.
inline Fixture punctuation() {
    const QStringList lines{QStringLiteral("复制 (⌘C)"),  QStringLiteral("粘贴 (⌘V)"),
                            QStringLiteral("全选 (⇧⌘A)"), QStringLiteral("设置：通用，高级。"),
                            QStringLiteral("正在上传…"),  QStringLiteral("提示：按住 ⇧ 可以等比缩放。")};
    QImage image = blank({640, 300}, Qt::white);
    drawLines(image, lines, {24, 14}, font(20), 46, QColor(20, 20, 20));
    return {QStringLiteral("punctuation"), image, lines.join(u'\n')};
}

// A Traditional Chinese line among Simplified ones: each stays in its own script.
inline Fixture traditional() {
    const QStringList simplified{QStringLiteral("粘贴到左栏"), QStringLiteral("打开设置帮助")};
    const QString traditionalLine = QStringLiteral("請確認繁體中文的內容是否正確顯示");
    QImage image = blank({700, 200}, Qt::white);
    drawLines(image, simplified, {24, 14}, font(20), 50, Qt::black);
    drawLines(image, {traditionalLine}, {24, 114}, font(20, traditionalSans), 0, Qt::black);
    return {QStringLiteral("traditional"), image, (simplified + QStringList{traditionalLine}).join(u'\n')};
}

// Edits (insertions, deletions, substitutions of UTF-16 units) that turn one text into the other.
inline int editDistance(const QString& a, const QString& b) {
    QList<int> previous(b.size() + 1);
    QList<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// 1 − edits / characters of the true text, spaces ignored on both sides.
inline double accuracy(QString read, QString truth) {
    read.remove(u' ');
    truth.remove(u' ');
    if (truth.isEmpty()) return read.isEmpty() ? 1.0 : 0.0;
    return 1.0 - double(editDistance(read, truth)) / double(truth.size());
}

// Every kind, each with the share of characters that must come out right.
inline QList<std::pair<Fixture, double>> withAccuracyFloors() {
    return {{densePage(), 0.98},   {columns(), 0.98},     {smallUiText(), 0.98}, {darkBackground(), 0.98},
            {chatBubbles(), 0.98}, {punctuation(), 0.98}, {traditional(), 0.98}};
}

}  // namespace TextFixtures
