#pragma once

#include "support/TextFixtures.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

// Screenshots with known text drawn by several renderers: Pango/Cairo with full hinting and grey
// anti-aliasing, Pango without hinting and with sub-pixel (coloured) anti-aliasing, ImageMagick's
// own FreeType text, and Qt without and with hinting (as Korvane's own windows draw). The layout
// (grounds, bubbles, places) is drawn here; each line's pixels come from the renderer. Each kind is
// drawn in each of the Chinese fonts Debian has (Noto CJK, WenQuanYi, AR PL); Latin lines name
// DejaVu or Liberation.
namespace ScreenFontFixtures {

// `pillowSmooth` and `pillowAliased` (FreeType through Pillow) draw the fixtures the recognition rules
// were not tuned on: they are in no list of renderers below.
enum class Renderer { pangoHinted, pangoSubpixel, magick, qtUnhinted, qtHinted, pillowSmooth, pillowAliased };

inline QString nameOf(Renderer renderer) {
    switch (renderer) {
    case Renderer::pangoHinted: return QStringLiteral("pango-hinted-grey");
    case Renderer::pangoSubpixel: return QStringLiteral("pango-unhinted-subpixel");
    case Renderer::magick: return QStringLiteral("imagemagick");
    case Renderer::qtUnhinted: return QStringLiteral("qt-unhinted");
    case Renderer::qtHinted: return QStringLiteral("qt-hinted");
    case Renderer::pillowSmooth: return QStringLiteral("pillow-smooth");
    case Renderer::pillowAliased: return QStringLiteral("pillow-aliased");
    }
    return {};
}

inline const QList<Renderer>& renderers() {
    static const QList<Renderer> all{Renderer::pangoHinted, Renderer::pangoSubpixel, Renderer::magick,
                                     Renderer::qtUnhinted, Renderer::qtHinted};
    return all;
}

struct Style {
    bool operator==(const Style&) const = default;
    int pixelSize = 16;
    QString latin = QStringLiteral("DejaVu Sans");         // family for Latin text
    QString chinese = QStringLiteral("Noto Sans CJK SC");  // family for Chinese text
    QColor ink = Qt::black;
    QColor ground = Qt::white;
};

inline bool holdsChinese(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0x2E80; });
}

inline QFont fontOf(const QString& family, int pixelSize, bool hinted = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    if (!hinted) font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A line's text in runs of one font each: characters the first font lacks are drawn in the other.
// Qt keeps the fallback it found for a script under a family list's first family alone, so a list
// would draw every Chinese font's text in the first one found; ImageMagick draws a text in one font
// without falling back at all.
inline QList<std::pair<QString, QFont>> runsOf(const QString& text, const QFont& first, const QFont& other) {
    // The font's own characters: its metrics count the fallbacks' too.
    const QRawFont glyphs = QRawFont::fromFont(first);
    QList<std::pair<QString, QFont>> runs;
    for (const QChar c : text) {
        const QFont& font = glyphs.supportsCharacter(c) ? first : other;
        if (runs.isEmpty() || runs.back().second != font) runs.append({QString(), font});
        runs.back().first += c;
    }
    return runs;
}

// One line's text drawn by the renderer on its own ground, cut close; null when the renderer is
// missing or failed. Qt and Pango draw a character in the Latin font when it has it, else in the
// Chinese one; ImageMagick draws a line holding Chinese in the Chinese font (its Latin letters too)
// and a Latin line in the Latin font, the characters that font lacks (⌥) in the other one.
inline QImage drawLine(Renderer renderer, const QString& text, const Style& style) {
    const bool qtHinted = renderer == Renderer::qtHinted;
    const QFont latin = fontOf(style.latin, style.pixelSize, qtHinted),
                chinese = fontOf(style.chinese, style.pixelSize, qtHinted);
    const int pad = style.pixelSize / 2;
    if (renderer == Renderer::qtUnhinted || qtHinted) {
        const auto runs = runsOf(text, latin, chinese);
        qreal width = 0;
        for (const auto& [run, font] : runs) width += QFontMetricsF(font).horizontalAdvance(run);
        const QFontMetrics latinMetrics(latin), chineseMetrics(chinese);
        const int ascent = std::max(latinMetrics.ascent(), chineseMetrics.ascent());
        const int descent = std::max(latinMetrics.descent(), chineseMetrics.descent());
        QImage image(int(std::ceil(width)) + 2 * pad, ascent + descent + 1 + 2 * pad, QImage::Format_RGB32);
        image.fill(style.ground);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(style.ink);
        QPointF at(pad, pad + ascent);
        for (const auto& [run, font] : runs) {
            painter.setFont(font);
            painter.drawText(at, run);
            at.rx() += QFontMetricsF(font).horizontalAdvance(run);
        }
        return image;
    }
    const QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("line.png"));
    QStringList arguments;
    QString program;
    if (renderer == Renderer::pillowSmooth || renderer == Renderer::pillowAliased) {
        program = QStringLiteral("/usr/bin/python3");
        arguments = {QStringLiteral(KORVANE_PILLOW_LINE),
                     text,
                     style.latin,
                     style.chinese,
                     QString::number(style.pixelSize),
                     style.ink.name(),
                     style.ground.name(),
                     QLatin1String(renderer == Renderer::pillowSmooth ? "smooth" : "aliased"),
                     out};
    } else if (renderer == Renderer::magick) {
        // Each run drawn at its place on the line (by Qt's measure of the same font), lines a line and
        // a half apart.
        const QStringList lines = text.split(u'\n');
        const int step = style.pixelSize * 3 / 2;
        QStringList annotations;
        qreal width = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool inChinese = holdsChinese(lines[i]);
            qreal x = pad;
            for (const auto& [run, font] : runsOf(lines[i], inChinese ? chinese : latin, inChinese ? latin : chinese)) {
                annotations += {QStringLiteral("-font"), font.family().replace(u' ', u'-'), QStringLiteral("-annotate"),
                                QStringLiteral("+%1+%2").arg(qRound(x)).arg(pad + style.pixelSize + i * step),
                                QString(run).replace(u'%', QStringLiteral("%%"))};
                x += QFontMetricsF(font).horizontalAdvance(run);
            }
            width = std::max(width, x);
        }
        program = QStringLiteral("convert");
        arguments = QStringList{QStringLiteral("-size"),
                                QStringLiteral("%1x%2")
                                    .arg(int(std::ceil(width)) + pad + style.pixelSize)
                                    .arg(lines.size() * step + 2 * pad),
                                QStringLiteral("xc:") + style.ground.name(),
                                QStringLiteral("-fill"),
                                style.ink.name(),
                                QStringLiteral("-density"),
                                QStringLiteral("72"),
                                QStringLiteral("-pointsize"),
                                QString::number(style.pixelSize)} +
                    annotations + QStringList{out};
    } else {
        const QString textPath = dir.filePath(QStringLiteral("line.txt"));
        QFile file(textPath);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(text.toUtf8());
        file.close();
        const bool hinted = renderer == Renderer::pangoHinted;
        program = QStringLiteral("pango-view");
        arguments = {QStringLiteral("--no-display"),
                     QStringLiteral("-q"),
                     QStringLiteral("--dpi=96"),
                     QStringLiteral("--margin=%1").arg(style.pixelSize / 2),
                     QStringLiteral("--font=%1,%2 %3px").arg(style.latin, style.chinese).arg(style.pixelSize),
                     QStringLiteral("--hinting=") + QLatin1String(hinted ? "full" : "none"),
                     QStringLiteral("--antialias=") + QLatin1String(hinted ? "gray" : "subpixel"),
                     QStringLiteral("--background=") + style.ground.name(),
                     QStringLiteral("--foreground=") + style.ink.name(),
                     QStringLiteral("--output=") + out,
                     textPath};
    }
    if (QStandardPaths::findExecutable(program).isEmpty()) return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// The part of a drawn line that differs from its ground: lines are placed closer than the
// renderers' margins, so only the ink is copied.
inline QRect inkOf(const QImage& drawn, QColor ground) {
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != (ground.rgb() & 0xFFFFFF)) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Several lines drawn by one run, a blank line between each two, cut apart at the rows without
// ink; fewer or more pieces than lines when the cut fails.
inline QList<QImage> drawLines(Renderer renderer, const QStringList& texts, const Style& style) {
    const QImage drawn = drawLine(renderer, texts.join(QStringLiteral("\n\n")), style);
    QList<QImage> lines;
    if (drawn.isNull()) return lines;
    const QRgb ground = style.ground.rgb() & 0xFFFFFF;
    const auto inked = [&](int y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        return std::any_of(row, row + drawn.width(), [&](QRgb p) { return (p & 0xFFFFFF) != ground; });
    };
    for (int y = 0; y < drawn.height();) {
        if (!inked(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < drawn.height() && inked(y)) ++y;
        lines.append(drawn.copy(0, top, drawn.width(), y - top));
    }
    return lines;
}

struct Placed {
    QString text;
    QPoint at;
    Style style;
};

struct Kind {
    QString name;
    QSize size;
    QColor ground;
    QList<QPair<QRect, QColor>> panels;  // rounded panels drawn under the text (chat bubbles)
    QList<Placed> lines;                 // in reading order
};

inline Style style(int pixelSize, QColor ink = Qt::black, QColor ground = Qt::white,
                   QString latin = QStringLiteral("DejaVu Sans"),
                   QString chinese = QStringLiteral("Noto Sans CJK SC")) {
    return {pixelSize, std::move(latin), std::move(chinese), ink, ground};
}

// Lines stacked from the top left, `step` pixels apart.
inline QList<Placed> stacked(const QStringList& texts, QPoint origin, int step, const Style& style) {
    QList<Placed> lines;
    for (int i = 0; i < texts.size(); ++i) lines.append({texts[i], origin + QPoint(0, i * step), style});
    return lines;
}

// Menu-like interface text at 11–13 px: ellipses, key symbols, full-width colons, single characters.
inline Kind smallUi() {
    const QColor ground(246, 246, 246), ink(40, 40, 40);
    QList<Placed> lines =
        stacked({QStringLiteral("新建窗口 ⌘N"), QStringLiteral("打开… ⌘O"), QStringLiteral("另存为… ⇧⌘S"),
                 QStringLiteral("粘贴 ⌘V"), QStringLiteral("偏好设置…"), QStringLiteral("设置：通用")},
                {12, 8}, 24, style(12, ink, ground));
    lines += stacked({QStringLiteral("Open Recent…"), QStringLiteral("Zoom 100% Fit Window"), QStringLiteral("粘"),
                      QStringLiteral("文件 编辑 视图 帮助")},
                     {12, 8 + 6 * 24}, 24, style(13, ink, ground, QStringLiteral("Liberation Sans")));
    lines += stacked({QStringLiteral("复制 ⌘C"), QStringLiteral("剪")}, {12, 8 + 10 * 24}, 22, style(11, ink, ground));
    return {QStringLiteral("smallUi"), {300, 8 + 12 * 24 + 8}, ground, {}, lines};
}

// Light text on a dark ground, colons after Chinese and after English.
inline Kind dark() {
    const QColor ground(30, 32, 36), ink(225, 225, 225);
    return {QStringLiteral("dark"),
            {720, 230},
            ground,
            {},
            stacked({QStringLiteral("错误：无法保存文件"), QStringLiteral("Error: the disk is full."),
                     QStringLiteral("提示：按住 Shift 键可以等比缩放"),
                     QStringLiteral("Build 2048 passed all 316 checks."), QStringLiteral("下载完成：共 24 张图片")},
                    {20, 14}, 42, style(18, ink, ground))};
}

// A plain window of ~20 px text, English around a Chinese line with a gap.
inline Kind window() {
    return {QStringLiteral("window"),
            {620, 150},
            Qt::white,
            {},
            stacked({QStringLiteral("Hello Korvane screenshot test"), QStringLiteral("截图测试 中文文字识别"),
                     QStringLiteral("Invoice number 2024-0815 total 42.50 EUR")},
                    {16, 12}, 42, style(20, Qt::black, Qt::white, QStringLiteral("DejaVu Sans")))};
}

// Mixed lines of a dense page.
inline Kind dense() {
    QStringList texts;
    for (int i = 1; i <= 8; ++i) {
        texts.append(
            QStringLiteral("第%1行：截屏工具测试文本，包含中文与 English words %2 混排。").arg(i).arg(12345 + 7 * i));
    }
    return {QStringLiteral("dense"),
            {760, 8 * 24 + 20},
            Qt::white,
            {},
            stacked(texts, {16, 8}, 24, style(16, QColor(30, 30, 30), Qt::white, QStringLiteral("Liberation Sans")))};
}

// Two columns: Chinese items on the left, English on the right.
inline Kind columns() {
    const QStringList left{QStringLiteral("常规设置"), QStringLiteral("快捷键"), QStringLiteral("截图保存位置"),
                           QStringLiteral("文件命名规则")};
    const QStringList right{QStringLiteral("General settings"), QStringLiteral("Keyboard shortcuts"),
                            QStringLiteral("Save location"), QStringLiteral("File naming rules")};
    return {QStringLiteral("columns"),
            {640, 4 * 40 + 20},
            Qt::white,
            {},
            stacked(left, {24, 12}, 40, style(16)) + stacked(right, {340, 12}, 40, style(16))};
}

// Chat bubbles on a grey ground.
inline Kind chat() {
    const QStringList messages{QStringLiteral("晚上一起吃饭吗？"), QStringLiteral("Sure, see you at seven."),
                               QStringLiteral("我订好位置了，就在公司楼下"), QStringLiteral("记得带上周的报告")};
    Kind kind{QStringLiteral("chat"), {600, 4 * 70 + 20}, QColor(237, 237, 237), {}, {}};
    for (int i = 0; i < messages.size(); ++i) {
        const bool mine = i % 2 == 1;
        const QColor bubble = mine ? QColor(149, 236, 105) : QColor(Qt::white);
        kind.panels.append({QRect(mine ? 290 : 20, 14 + i * 70, 290, 48), bubble});
        kind.lines.append({messages[i], {(mine ? 290 : 20) + 10, 14 + i * 70 + 14}, style(16, Qt::black, bubble)});
    }
    return kind;
}

// Full-width punctuation, ellipses and key symbols in prose and menus.
inline Kind punctuation() {
    return {QStringLiteral("punctuation"),
            {520, 6 * 36 + 20},
            Qt::white,
            {},
            stacked({QStringLiteral("设置：通用，高级。"), QStringLiteral("正在上传…"), QStringLiteral("你好，世界！"),
                     QStringLiteral("提示：按住 ⇧ 可以等比缩放。"), QStringLiteral("全选 ⇧⌘A"),
                     QStringLiteral("Options ⌥⌘O")},
                    {16, 10}, 36, style(16, QColor(20, 20, 20)))};
}

// Traditional lines among Simplified ones, each kept in its script.
inline Kind traditional() {
    const Style tc = style(18, Qt::black, Qt::white, QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK TC"));
    return {QStringLiteral("traditional"),
            {620, 4 * 40 + 20},
            Qt::white,
            {},
            stacked({QStringLiteral("粘贴到左栏")}, {16, 10}, 40, style(18)) +
                stacked({QStringLiteral("請確認繁體中文的內容是否正確顯示"), QStringLiteral("設定：一般，進階。"),
                         QStringLiteral("檔案總管與視窗")},
                        {16, 50}, 40, tc)};
}

inline const QList<Kind>& kinds() {
    static const QList<Kind> all{smallUi(), dark(), window(), dense(), columns(), chat(), punctuation(), traditional()};
    return all;
}

// A Chinese font family for Simplified and for Traditional text.
struct ChineseFont {
    QString name;
    QString simplified;
    QString traditional;
};

inline const QList<ChineseFont>& chineseFonts() {
    static const QList<ChineseFont> all{
        {QStringLiteral("noto"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK TC")},
        {QStringLiteral("wqy-zenhei"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Zen Hei")},
        {QStringLiteral("wqy-microhei"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("ar-pl-uming"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("ar-pl-ukai"), QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")},
    };
    return all;
}

// The kind with its Chinese text in another font, named after it.
inline Kind inFont(Kind kind, const ChineseFont& font) {
    const ChineseFont& noto = chineseFonts().front();
    for (Placed& line : kind.lines) {
        line.style.chinese = line.style.chinese == noto.traditional ? font.traditional : font.simplified;
    }
    kind.name += u'/' + font.name;
    return kind;
}

// Fresh texts of the kinds people read from screens (menus, dialogs, chat lines, settings rows), none
// of them among the texts the recognition rules were tuned on, in two halves: one to tune on, one
// held out to measure on.
inline QStringList freshTexts(bool heldOut) {
    static const QStringList tuning{QStringLiteral("新建标签页 Ctrl+T"),
                                    QStringLiteral("打开文件… Ctrl+O"),
                                    QStringLiteral("关闭窗口 Ctrl+W"),
                                    QStringLiteral("是否保存对文档的修改？"),
                                    QStringLiteral("文件 report_2024.pdf 已存在。"),
                                    QStringLiteral("无法连接到服务器，请稍后再试。"),
                                    QStringLiteral("明天上午十点开会，别迟到"),
                                    QStringLiteral("好的，我会准时到"),
                                    QStringLiteral("文件发你邮箱了"),
                                    QStringLiteral("自动检查更新"),
                                    QStringLiteral("界面语言：简体中文"),
                                    QStringLiteral("字体大小：14 像素")};
    static const QStringList held{QStringLiteral("另存为… Ctrl+Shift+S"),
                                  QStringLiteral("查找下一个 F3"),
                                  QStringLiteral("全部关闭 Ctrl+Shift+W"),
                                  QStringLiteral("如果不保存，你的更改将会丢失。"),
                                  QStringLiteral("磁盘空间不足：还剩 512 MB"),
                                  QStringLiteral("确定要删除 3 个项目吗？"),
                                  QStringLiteral("今晚八点一起看电影吧？"),
                                  QStringLiteral("收到，谢谢！"),
                                  QStringLiteral("照片在 photos_0612.zip 里"),
                                  QStringLiteral("启动时打开上次的会话"),
                                  QStringLiteral("显示隐藏文件"),
                                  QStringLiteral("缩放比例：125%")};
    return heldOut ? held : tuning;
}

// The texts as one screen in a Chinese font (DejaVu Sans for Latin) at a size, light or dark.
inline Kind freshScreen(const QStringList& texts, const ChineseFont& font, int pixelSize, bool dark) {
    const QColor ground = dark ? QColor(30, 32, 36) : QColor(246, 246, 246);
    const QColor ink = dark ? QColor(225, 225, 225) : QColor(30, 30, 30);
    const int step = pixelSize * 2;
    return {QStringLiteral("fresh/%1/%2px/%3").arg(font.name).arg(pixelSize).arg(dark ? u"dark" : u"light"),
            {pixelSize * 24, int(texts.size()) * step + 2 * pixelSize},
            ground,
            {},
            stacked(texts, {pixelSize, pixelSize}, step,
                    style(pixelSize, ink, ground, QStringLiteral("DejaVu Sans"), font.simplified))};
}

// The kind drawn with the renderer; nullopt when the renderer or a font is not installed (each would
// quietly draw in another font).
inline std::optional<TextFixtures::Fixture> render(const Kind& kind, Renderer renderer) {
    const QStringList families = QFontDatabase::families();
    for (const Placed& line : kind.lines) {
        if (!families.contains(line.style.latin) || !families.contains(line.style.chinese)) return std::nullopt;
    }
    QImage image(kind.size, QImage::Format_RGB32);
    image.fill(kind.ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [rect, colour] : kind.panels) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(rect, 10, 10);
    }
    // Lines of one style are drawn by one run of the renderer (each run is a process), a blank
    // line between them, and cut apart; for ImageMagick, Latin lines apart from Chinese ones, each
    // in a font that has its characters.
    const auto oneRun = [&](const Placed& a, const Placed& b) {
        return a.style == b.style && (renderer != Renderer::magick || holdsChinese(a.text) == holdsChinese(b.text));
    };
    QList<QImage> drawnLines;
    for (qsizetype first = 0; first < kind.lines.size();) {
        qsizetype end = first + 1;
        while (end < kind.lines.size() && oneRun(kind.lines[end], kind.lines[first])) ++end;
        QStringList texts;
        for (qsizetype i = first; i < end; ++i) texts.append(kind.lines[i].text);
        QList<QImage> cut = drawLines(renderer, texts, kind.lines[first].style);
        if (cut.size() != texts.size()) {
            cut.clear();
            for (const QString& text : texts) cut.append(drawLine(renderer, text, kind.lines[first].style));
        }
        drawnLines += cut;
        first = end;
    }
    QStringList texts;
    for (qsizetype i = 0; i < kind.lines.size(); ++i) {
        const Placed& line = kind.lines[i];
        const QImage& drawn = drawnLines[i];
        if (drawn.isNull()) return std::nullopt;
        const QRect ink = inkOf(drawn, line.style.ground);
        painter.drawImage(line.at + ink.topLeft(), drawn, ink);
        texts.append(line.text);
    }
    painter.end();
    return TextFixtures::Fixture{kind.name + u'/' + nameOf(renderer), image, texts.join(u'\n')};
}

// One line drawn with the renderer on a margin of its ground; nullopt when the renderer is not
// installed.
inline std::optional<TextFixtures::Fixture> renderLine(const QString& text, const Style& style, Renderer renderer) {
    const QImage drawn = drawLine(renderer, text, style);
    if (drawn.isNull()) return std::nullopt;
    const Kind kind{text,
                    drawn.size() + QSize(2 * style.pixelSize, 2 * style.pixelSize),
                    style.ground,
                    {},
                    {{text, {style.pixelSize, style.pixelSize}, style}}};
    return render(kind, renderer);
}

}  // namespace ScreenFontFixtures
