/*
 * Draws known text into images the way desktop programs would, passes each image to the recogniser
 * and compares what comes back with the text that was drawn. The path is the same throughout:
 * text, style and renderer make a fixture, read() turns its image into a string, and a check
 * judges that string. The checks differ in strictness: listed lines must match apart from spaces,
 * lone Latin marks need only stay free of Chinese, and larger screens must reach a share of right
 * characters. The larger screens run once per Chinese font, so a result belongs to one font. A
 * renderer or font that is not installed fails the test instead of skipping it.
 */
#include "RecognizerSuite.h"
#include "support/ScreenFontFixtures.h"

#include <gtest/gtest.h>

using ScreenFontFixtures::Renderer;

namespace {

// Adds nothing to its base. It gives the TEST_F cases their suite name and serves as the base of
// the parameterised suite further down, so both kinds of test run on the same recogniser set-up.
class ScreenFontRecognitionTest : public RecognizerSuite {};

// A line of screen text drawn by a renderer, with what the recogniser once made of it.
struct ScreenFontLine {
    // Goes only into the failure message and is not checked. A row fails on any misreading of its
    // line, so a failure may show a quite different error from the one described here. It points
    // at a string literal, so nothing owns or frees it.
    const char* fault;
    // Serves twice, as the text to draw and as the answer expected in the tables of exact lines.
    // Changing it therefore changes the picture as well, and the row may no longer provoke the
    // misreading it was listed for.
    QString text;
    // Pixel size, ink, ground, Latin font and Chinese font, in the order style() takes them. The
    // later ones may be left out, as in style(16).
    ScreenFontFixtures::Style style;
    // Part of what makes a row distinct: the same text in the same style gives other pixels, and
    // so other misreadings, from another renderer. The tables fill this struct by position, so the
    // order of the fields must stay as it is.
    Renderer renderer;
};

// Shown when a fixture comes back empty. The message names every likely cause together because the
// tests see only that there is no fixture, not which tool or font was absent. The Pillow test has
// its own text, as it depends on a Python package instead.
const char* const missingRenderer =
    "pango-view (pango1.0-tools), convert (imagemagick) or a font of scripts/packages.txt is missing";

}  // namespace

namespace ScreenFontFixtures {
// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of ChineseFont and not in the unnamed one above. With it, a failing parameterised test shows the
// font's name as its parameter; without it, GoogleTest would fall back on a generic print of the
// object, such as its raw bytes.
void PrintTo(const ChineseFont& font, std::ostream* out) { *out << font.name.toStdString(); }
}  // namespace ScreenFontFixtures

// Lines that other renderers' glyphs once made the recogniser misread, each with what went wrong.
TEST_F(ScreenFontRecognitionTest, ReadsLinesOnceMisreadFromOtherRenderers) {
    using ScreenFontFixtures::style;
    // Near-black on near-white, as in many of the rows below. The contrast is a little under that
    // of pure black on white (40 against 246 instead of 0 against 255), which matters for small
    // text, where thin strokes are already blended with the ground.
    const QColor menuInk(40, 40, 40), menuGround(246, 246, 246);
    // Goes in the fourth place of style(), the Latin font, as dejaVu does. It draws the letters
    // and digits of a line while the fifth argument draws the Chinese characters, so a mixed line
    // such as one with "English words 12352" holds glyphs of two fonts.
    const QString liberation = QStringLiteral("Liberation Sans");
    // Goes in the Chinese place. Many characters share one code point between regions but differ
    // in shape, so the TC face is needed to draw the Traditional lines with Traditional shapes.
    // Drawn from a Simplified face, these rows would no longer test the choice between the two
    // scripts.
    const QString traditionalSans = QStringLiteral("Noto Sans CJK TC");
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    // The CN face, used for Simplified lines. Traditional lines name "AR PL UKai TW" in their own
    // rows, which is another family. Some rows also spell out "AR PL UKai CN" in full, so changing
    // this variable alone would not change every Kai row.
    const QString kai = QStringLiteral("AR PL UKai CN");
    const QString microHei = QStringLiteral("WenQuanYi Micro Hei");
    // Both families also appear spelled out in some rows, so a change here reaches only the rows
    // that use the variables. Traditional lines in Ming name the TW face instead of this CN one.
    const QString zenHei = QStringLiteral("WenQuanYi Zen Hei"), uming = QStringLiteral("AR PL UMing CN");
    // Each row is one line of text in one style from one renderer, and all three matter. "复制 ⌘C"
    // at 11 px in DejaVu Sans and AR PL UKai CN stands here five times, once per renderer: it gave
    // 器, 忠 or 苇 for the ⌘ with hinted Qt, hinted Pango and sub-pixel Pango, and 夏 or 和 for the 复
    // with unhinted Qt and ImageMagick. Rows that look alike are therefore not duplicates; compare
    // the renderer and the fonts before removing one. A new row should keep the exact size,
    // colours and fonts of the misreading, since a pixel more or another hinting can make it
    // vanish.
    const ScreenFontLine cases[] = {
        {"⌘ read as 8", QStringLiteral("新建窗口 ⌘N"), style(12, menuInk, menuGround), Renderer::pangoHinted},
        {"⇧⌘ read as T, B", QStringLiteral("全选 ⇧⌘A"), style(16), Renderer::pangoHinted},
        {"⌘ taken into the box of the S after it", QStringLiteral("另存为… ⇧⌘S"), style(12, menuInk, menuGround),
         Renderer::pangoHinted},
        {"⌥⌘ read as one B", QStringLiteral("Options ⌥⌘O"), style(16), Renderer::pangoHinted},
        {"⌘ read as 器", QStringLiteral("新建窗口 ⌘N"), style(12, menuInk, menuGround), Renderer::pangoSubpixel},
        {"⌘ at 11 px read as 苇", QStringLiteral("复制 ⌘C"), style(11, menuInk, menuGround), Renderer::qtUnhinted},
        {"the ellipsis dropped", QStringLiteral("Open Recent…"), style(13, menuInk, menuGround, liberation),
         Renderer::pangoHinted},
        {"the ellipsis read as ., …, .", QStringLiteral("正在上传…"), style(16), Renderer::qtUnhinted},
        {"s read as S", QStringLiteral("Hello Korvane screenshot test"), style(20), Renderer::pangoHinted},
        {"the full stop dropped", QStringLiteral("Sure, see you at seven."),
         style(16, Qt::black, QColor(149, 236, 105)), Renderer::pangoSubpixel},
        {"Traditional chosen, 。 dropped",
         QStringLiteral("第1行：截屏工具测试文本，包含中文与 English words 12352 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation), Renderer::qtUnhinted},
        {"： read as ；", QStringLiteral("第1行：截屏工具测试文本"), style(16), Renderer::magick},
        {"Simplified chosen", QStringLiteral("檔案總管與視窗"),
         style(18, Qt::black, Qt::white, QStringLiteral("DejaVu Sans"), traditionalSans), Renderer::pangoSubpixel},
        {"Simplified chosen: the Simplified boxes stretched over the next characters; 。 read as , beside its box",
         QStringLiteral("設定：一般，進階。"),
         style(18, Qt::black, Qt::white, QStringLiteral("DejaVu Sans"), traditionalSans), Renderer::qtUnhinted},
        {"偏 misread as 侦 at 12 px taken for Traditional", QStringLiteral("偏好设置…"), style(12, menuInk, menuGround),
         Renderer::pangoHinted},
        {"the colon's upper dot read as a quote (Error':)", QStringLiteral("Error: the disk is full"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36)), Renderer::magick},
        {"： read as : after a gap", QStringLiteral("提示：按住 Shift 键可以等比缩放"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36)), Renderer::pangoSubpixel},
        {"Shift ending a piece read as Shi人ft (Kai)", QStringLiteral("提示：按住 Shift 键可以等比缩放"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36), dejaVu, kai), Renderer::pangoHinted},
        {"Shift ending a piece read as Shi讣 (Kai, Qt)", QStringLiteral("提示：按住 Shift 键可以等比缩放"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36), dejaVu, kai), Renderer::qtUnhinted},
        {"Shift ending a piece read as Shi代 (Ming)", QStringLiteral("提示：按住 Shift 键可以等比缩放"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36), dejaVu, uming), Renderer::pangoHinted},
        {"Shift ending a piece read as Shi代 (Micro Hei, Qt)", QStringLiteral("提示：按住 Shift 键可以等比缩放"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36), dejaVu, microHei), Renderer::qtUnhinted},
        {"Shift read as Shit: the engine's box of f on the i, f and t touching",
         QStringLiteral("提示：按住 Shift 键可以等比缩放"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36), dejaVu, zenHei), Renderer::pangoSubpixel},
        {"ls -l read as 1s -L (a terminal's monospaced l)", QStringLiteral("ls -l /home/user"),
         style(15, Qt::black, Qt::white, QStringLiteral("DejaVu Sans Mono")), Renderer::pangoHinted},
        {"⌘O read as ⌘0", QStringLiteral("打开… ⌘O"), style(12, menuInk, menuGround), Renderer::magick},
        {"⌘O read as ⌘0 (sub-pixel)", QStringLiteral("打开… ⌘O"), style(12, menuInk, menuGround),
         Renderer::pangoSubpixel},
        {"the 。 after 满 read as ⇧ (the engine's box for 满 lay on it)", QStringLiteral("无法保存文件：磁盘已满。"),
         style(13, QColor(46, 52, 54), QColor(246, 245, 244)), Renderer::pangoHinted},
        {"100% read as 1009%6 (digits read again inside the touching %)", QStringLiteral("Zoom 100%"),
         style(13, menuInk, menuGround, liberation), Renderer::pangoHinted},
        {"100% read as 1009%", QStringLiteral("Zoom 100%"), style(13, menuInk, menuGround, liberation),
         Renderer::magick},
        {"a . read from the t before the ellipsis", QStringLiteral("Open Recent…"),
         style(13, menuInk, menuGround, liberation), Renderer::pangoSubpixel},
        {"a . read from the t before the ellipsis (Qt)", QStringLiteral("Open Recent…"),
         style(13, menuInk, menuGround, liberation), Renderer::qtUnhinted},
        {"⌘O read as ⌘8O (a box between the key and the O)", QStringLiteral("打开… ⌘O"), style(12, menuInk, menuGround),
         Renderer::qtUnhinted},
        {"the ellipsis dropped (为's box reached over its first dot)", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround), Renderer::qtUnhinted},
        {"⇧ in the CJK font read as 介", QStringLiteral("另存为… ⇧⌘S"), style(12, menuInk, menuGround),
         Renderer::magick},
        {"a terminal's dotted zero read as 6 and 9 (2624-98-15)", QStringLiteral("2024-08-15"),
         style(15, Qt::black, Qt::white, QStringLiteral("DejaVu Sans Mono")), Renderer::pangoHinted},
        {"a terminal's dotted zero read as 6 (2624-68-15), its l as 1l", QStringLiteral("ls -l /home/user 2024-08-15"),
         style(15, Qt::black, Qt::white, QStringLiteral("DejaVu Sans Mono")), Renderer::pangoSubpixel},
        {"篓 read as 签 (a character the model has no output for)", QStringLiteral("移到废纸篓"),
         style(13, menuInk, menuGround), Renderer::qtUnhinted},
        {"篓 read as 签 (Pango)", QStringLiteral("可在废纸篓中随时还原。"), style(12, menuInk, menuGround),
         Renderer::pangoHinted},
        {"篓 read as 签 (Pango sub-pixel)", QStringLiteral("确定将选中的 8 张图片移到系统废纸篓吗？"),
         style(12, menuInk, menuGround), Renderer::pangoSubpixel},
        {"篓 read as 签 (ImageMagick)", QStringLiteral("确定将选中的 8 张图片移到系统废纸篓吗？"),
         style(12, menuInk, menuGround), Renderer::magick},
        {"篓 read as 签 (Qt)", QStringLiteral("确定将选中的 8 张图片移到系统废纸篓吗？"),
         style(12, menuInk, menuGround), Renderer::qtUnhinted},
        {"正在上 lost: thin Ming strokes taken for a shaded picture", QStringLiteral("正在上传…"),
         style(16, QColor(20, 20, 20), Qt::white, QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN")),
         Renderer::pangoSubpixel},
        {"的报告 lost: thin Ming strokes taken for a shaded picture", QStringLiteral("记得带上周的报告"),
         style(16, Qt::black, Qt::white, QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN")),
         Renderer::qtUnhinted},
        {"剪 alone at 11 px read as nothing", QStringLiteral("剪"), style(11, menuInk, menuGround, dejaVu, microHei),
         Renderer::magick},
        {"Simplified chosen: Zen Hei's glyphs fit neither Noto form, each compared in a cell one and a half "
         "characters wide (the boxes reach the image's edges)",
         QStringLiteral("設定：一般，進階。"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("WenQuanYi Zen Hei")), Renderer::qtHinted},
        {"Simplified chosen: Kai glyphs fit neither Noto form", QStringLiteral("請確認繁體中文的內容是否正確顯示"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("AR PL UKai TW")), Renderer::magick},
        {"Simplified chosen (Kai, Pango)", QStringLiteral("檔案總管與視窗"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("AR PL UKai TW")), Renderer::pangoHinted},
        {"Simplified chosen (Ming)", QStringLiteral("設定：一般，進階。"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("AR PL UMing TW")), Renderer::qtUnhinted},
        {"Simplified chosen (Micro Hei, ImageMagick)", QStringLiteral("設定：一般，進階。"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("WenQuanYi Micro Hei")), Renderer::magick},
        {"左 read as 堪: the Traditional model's 左 taken for the other script (Kai)", QStringLiteral("粘贴到左栏"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("AR PL UKai CN")), Renderer::pangoHinted},
        {"为 taken for Traditional (Micro Hei)", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, QStringLiteral("WenQuanYi Micro Hei")), Renderer::pangoHinted},
        {"设 taken for Traditional (Micro Hei)", QStringLiteral("偏好设置…"),
         style(12, menuInk, menuGround, dejaVu, QStringLiteral("WenQuanYi Micro Hei")), Renderer::qtHinted},
        {"传 taken for Traditional: compared with a dot of the ellipsis beside the engine's box",
         QStringLiteral("正在上传…"),
         style(16, QColor(20, 20, 20), Qt::white, dejaVu, QStringLiteral("WenQuanYi Zen Hei")), Renderer::pangoHinted},
        {"亻 of 你 standing apart in a Kai font read as ⇧ before it", QStringLiteral("你好，世界！"),
         style(16, QColor(20, 20, 20), Qt::white, dejaVu, kai), Renderer::pangoHinted},
        {"亲 of 新 in a Ming font read as ⌘ (新's box reaching past it)", QStringLiteral("新建窗口 ⌘N"),
         style(12, menuInk, menuGround, dejaVu, QStringLiteral("AR PL UMing CN")), Renderer::qtUnhinted},
        {"⌘O read as ⌘0O (a box over both, and one over the O)", QStringLiteral("打开… ⌘O"),
         style(12, menuInk, menuGround, dejaVu, QStringLiteral("WenQuanYi Zen Hei")), Renderer::qtHinted},
        {"⌘S read as ⌘5", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, QStringLiteral("WenQuanYi Micro Hei")), Renderer::magick},
        {"the left part of 存 in a Kai font read as ⇧", QStringLiteral("错误：无法保存文件"),
         style(18, QColor(225, 225, 225), QColor(30, 32, 36), dejaVu, kai), Renderer::magick},
        {"。 in the middle of its square (Kai) read as =", QStringLiteral("包含中文与 English words 12352 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, kai), Renderer::pangoSubpixel},
        {"。 at the baseline close to the character before it read as -", QStringLiteral("设置：通用，高级。"),
         style(16, QColor(20, 20, 20), Qt::white, dejaVu, microHei), Renderer::magick},
        {"a small hinted 。, one side fainter than ink, read as .",
         QStringLiteral("第1行：截屏工具测试文本，包含中文与 English words 12352 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, QStringLiteral("WenQuanYi Zen Hei")), Renderer::qtHinted},
        {"： centred in its square (Ming) read as ，", QStringLiteral("第1行：截屏工具测试文本"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, QStringLiteral("AR PL UMing CN")), Renderer::qtUnhinted},
        {"l blurred wide taken for L, which fits it badly too", QStringLiteral("包含中文与 English words 12352 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, kai), Renderer::magick},
        {"吗？ read as ⇧ (吗's box reached over half of the ？, which the engine read too)",
         QStringLiteral("确定将选中的 8 张图片移到系统废纸篓吗？"),
         style(14, QColor(30, 30, 30), QColor(243, 244, 247)), Renderer::qtHinted},
        {"粘 in AR PL UKai read as 车 (compared with Noto's glyphs only)", QStringLiteral("粘贴 ⌘V"),
         style(12, menuInk, menuGround, dejaVu, kai), Renderer::pangoHinted},
        {"剪 in AR PL UKai read as 苗 at 11 px (right only when enlarged)", QStringLiteral("剪"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::pangoSubpixel},
        {"置 in AR PL UMing read as 署", QStringLiteral("常规设置"), style(16, Qt::black, Qt::white, dejaVu, uming),
         Renderer::pangoSubpixel},
        {"。 read as . at 12 px (a ring three pixels wide, its top and bottom as light as its middle)",
         QStringLiteral("原。"), style(12, menuInk, menuGround, dejaVu, zenHei), Renderer::qtHinted},
        {"。 read as ， at 13 px (the ring's sides apart at the ink's level)", QStringLiteral("原。"),
         style(13, menuInk, menuGround, dejaVu, zenHei), Renderer::qtHinted},
        {"an ellipsis read from the dots of 灬 inside 顯 (Kai)", QStringLiteral("請確認繁體中文的內容是否正確顯示"),
         style(18, Qt::black, Qt::white, dejaVu, QStringLiteral("AR PL UKai TW")), Renderer::qtUnhinted},
        {"偏 in a Kai font read as 编 (alike but for the left part)", QStringLiteral("偏好设置…"),
         style(12, menuInk, menuGround, dejaVu, kai), Renderer::pangoSubpixel},
        {"⌘ at 11 px beside a Kai font read as 器", QStringLiteral("复制 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::qtHinted},
        {"⌘ at 11 px read as 忠, which fits it better than ⌘'s references", QStringLiteral("复制 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::pangoHinted},
        {"⌘ at 11 px read as 苇 (Kai, sub-pixel)", QStringLiteral("复制 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::pangoSubpixel},
        {"⌘ at 12 px read as 踢", QStringLiteral("粘贴 ⌘V"), style(12, menuInk, menuGround, dejaVu, zenHei),
         Renderer::qtHinted},
        {"a thin faint ⌘ (ImageMagick) read as 江", QStringLiteral("复制 ⌘C"), style(11, menuInk, menuGround),
         Renderer::magick},
        {"UMing's own ⇧ read as 个", QStringLiteral("提示：按住 ⇧ 可以等比缩放。"),
         style(16, QColor(20, 20, 20), Qt::white, dejaVu, uming), Renderer::magick},
        {"UKai's own ⇧ read as 个", QStringLiteral("全选 ⇧⌘A"), style(16, QColor(20, 20, 20), Qt::white, dejaVu, kai),
         Renderer::magick},
        {"⇧ at 12 px in a Kai face read as 全", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, kai), Renderer::magick},
        {"切 at 11 px read as ⌘", QStringLiteral("剪切 ⌘X"), style(11, menuInk, menuGround, dejaVu, kai),
         Renderer::magick},
        {"a ⌘ read from part of 为 (Ming)", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::qtHinted},
        {"the left bar of a C, cut off by a faint column, read as ⇧; the C read as c", QStringLiteral("文件 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::magick},
        {"全 in Ming read as a ⇧ before it (closing a small hole)", QStringLiteral("全选 ⇧⌘A"),
         style(16, QColor(20, 20, 20), Qt::white, dejaVu, uming), Renderer::pangoSubpixel},
        {"a faint Ming ⇧, its hole blurred away, read as 太", QStringLiteral("按住 ⇧ 可以"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::pangoSubpixel},
        {"⇧ read as T too, by a box reaching from it into the gap after it", QStringLiteral("按住 ⇧ 可以"),
         style(15, menuInk, menuGround, dejaVu, zenHei), Renderer::pangoHinted},
        {"⇧ read as 1 too, by a box reaching into it from the gap before it", QStringLiteral("另存为… ⇧⌘S"),
         style(11, menuInk, menuGround), Renderer::pangoHinted},
        {"⌘S read as ⌘5 at 15 px (S the closer, not by far)", QStringLiteral("另存为… ⇧⌘S"),
         style(15, menuInk, menuGround), Renderer::qtUnhinted},
        {"⌘O read as ⌘0 (Micro Hei, ImageMagick)", QStringLiteral("打开… ⌘O"),
         style(12, menuInk, menuGround, dejaVu, microHei), Renderer::magick},
        {"篓 in WenQuanYi Zen Hei read as 签, 废 as 刻 (sure of it)", QStringLiteral("可在废纸篓中随时还原"),
         style(13, menuInk, menuGround, dejaVu, zenHei), Renderer::pangoHinted},
        {"， centred in its square (Ming) left out at the end of a piece",
         QStringLiteral("第1行：截屏工具测试文本，包含中文与 English words 12352 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, uming), Renderer::pangoHinted},
        {"the ellipsis dropped (为's box slipped onto the dots, Zen Hei)", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, zenHei), Renderer::qtHinted},
        {"the ellipsis dropped (为's box stretched over the dots, Zen Hei)", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, zenHei), Renderer::qtUnhinted},
        {"the ellipsis read as 。 (置's box slipped onto the dots, Kai)", QStringLiteral("偏好设置…"),
         style(12, menuInk, menuGround, dejaVu, kai), Renderer::qtHinted},
        {"the ellipsis read as -… (a dot blurred wide, Ming)", QStringLiteral("打开… ⌘O"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::magick},
        {"， read twice as ，,", QStringLiteral("第1行：截屏工具测试文本，包含中文与 English words 12352 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, microHei), Renderer::qtHinted},
        {"， read twice as ，, then taken for ，。 (Ming)", QStringLiteral("我订好位置了，就在公司楼下"),
         style(16, Qt::black, Qt::white, dejaVu, uming), Renderer::qtUnhinted},
        {"a ghost 了 read from the left part of 晚 (Kai)", QStringLiteral("晚上一起吃饭吗？"),
         style(16, Qt::black, Qt::white, dejaVu, kai), Renderer::qtHinted},
        {"a ghost 了 read from the left part of 晚 (Kai, ImageMagick)", QStringLiteral("晚上一起吃饭吗？"),
         style(16, Qt::black, Qt::white, dejaVu, kai), Renderer::magick},
        {"a faint 。 (Kai), its top and bottom apart from its sides at the ink's level, read as =",
         QStringLiteral("提示：按住 ⇧ 可以等比缩放。"), style(16, QColor(20, 20, 20), Qt::white, dejaVu, kai),
         Renderer::qtHinted},
        {"。 alone in the line's last piece read as 虽 (Ming)", QStringLiteral("提示：按住 ⇧ 可以等比缩放。"),
         style(16, QColor(20, 20, 20), Qt::white, dejaVu, uming), Renderer::qtHinted},
        {"剪 alone at 11 px read as 葛, offered at no scale (Zen Hei)", QStringLiteral("剪"),
         style(11, menuInk, menuGround, dejaVu, zenHei), Renderer::pangoSubpixel},
        {"剪 alone at 11 px read as 前 (Micro Hei)", QStringLiteral("剪"),
         style(11, menuInk, menuGround, dejaVu, microHei), Renderer::pangoHinted},
        {"剪 alone at 11 px read as 聘 (Ming, Qt)", QStringLiteral("剪"), style(11, menuInk, menuGround, dejaVu, uming),
         Renderer::qtUnhinted},
        {"粘 alone at 13 px read as 苛 (Kai)", QStringLiteral("粘"), style(13, menuInk, menuGround, liberation, kai),
         Renderer::magick},
        {"粘 alone at 13 px read as 起 (Kai, sub-pixel)", QStringLiteral("粘"),
         style(13, menuInk, menuGround, liberation, kai), Renderer::pangoSubpixel},
        {"偏 in a Ming font read as 愧, offered at no scale", QStringLiteral("偏好设置…"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::pangoHinted},
        {"the ？ standing apart at the line's end left out (Micro Hei)", QStringLiteral("晚上一起吃饭吗？"),
         style(16, Qt::black, Qt::white, dejaVu, microHei), Renderer::qtHinted},
        {"the ？ standing apart at the line's end left out (Micro Hei, ImageMagick)",
         QStringLiteral("晚上一起吃饭吗？"), style(16, Qt::black, Qt::white, dejaVu, microHei), Renderer::magick},
        {"偏 in a Ming font read as 慵, better only where 偏 and 慵 differ", QStringLiteral("偏好设置…"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::magick},
        {"剪 alone at 11 px read as 前, better only where 剪 and 前 differ (Ming, Qt hinted)", QStringLiteral("剪"),
         style(11, menuInk, menuGround, dejaVu, uming), Renderer::qtHinted},
        {"剪 alone at 11 px read as 前, sure of it with no characters around (Kai)", QStringLiteral("剪"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::pangoHinted},
        {"剪 alone at 11 px read as :2, sure of it (Qt hinted)", QStringLiteral("剪"), style(11, menuInk, menuGround),
         Renderer::qtHinted},
        {"回 alone at 12 px read as |: as much of its ink in its box as of the ground, taken for the ground",
         QStringLiteral("回"), style(12, menuInk, menuGround), Renderer::qtUnhinted},
        {"， read as 。: its tail fainter than ink (Ming, sub-pixel)", QStringLiteral("我订好位置了，就在公司楼下"),
         style(16, Qt::black, Qt::white, dejaVu, uming), Renderer::pangoSubpixel},
        {"： (Ming) read as ，, its box a slim one several pixels past the colon",
         QStringLiteral("第6行：截屏工具测试文本，包含中文与 English words 12387 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, uming), Renderer::qtUnhinted},
        {"： (Ming) read as ，, its box over the next character",
         QStringLiteral("第5行：截屏工具测试文本，包含中文与 English words 12380 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, uming), Renderer::qtHinted},
        {"粘 read as 箱, sure of it: 箱贴 is no word (Ming, sub-pixel)", QStringLiteral("粘贴 ⌘V"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::pangoSubpixel},
        {"制 read as 割, sure of it: 复割 is no word (Ming, sub-pixel)", QStringLiteral("复制 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, uming), Renderer::pangoSubpixel},
        {"复 read as 夏, which fits it better: 夏制 is no word (Kai, Qt)", QStringLiteral("复制 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::qtUnhinted},
        {"复 read as 和: 和制 is no word (Kai, ImageMagick)", QStringLiteral("复制 ⌘C"),
         style(11, menuInk, menuGround, dejaVu, kai), Renderer::magick},
        {"带 before 上周 (a word) taken for 主, as 主上 is one", QStringLiteral("记得带上周的报告"),
         style(16, Qt::black, Qt::white, dejaVu, kai), Renderer::pangoHinted},
        {"a shortcut's S drawn crisp from AR PL UMing's bitmaps read as 3", QStringLiteral("另存为… ⇧⌘S"),
         style(12, menuInk, menuGround, dejaVu, uming), Renderer::magick},
        {"a bitmap V read as W", QStringLiteral("粘贴 ⌘V"), style(12, menuInk, menuGround, dejaVu, uming),
         Renderer::magick},
        {"a bitmap Z read as 2", QStringLiteral("撤销 ⌘Z"), style(13, menuInk, menuGround, dejaVu, uming),
         Renderer::magick},
        {"a bitmap C read as 5", QStringLiteral("复制 ⌘C"), style(16, menuInk, menuGround, dejaVu, uming),
         Renderer::magick},
        {"a bitmap A read as 上", QStringLiteral("全选 ⇧⌘A"), style(16, QColor(20, 20, 20), Qt::white, dejaVu, uming),
         Renderer::magick},
        {"a bitmap 1 beside digits read as l (12401 read 1240l)",
         QStringLiteral("第8行：截屏工具测试文本，包含中文与 English words 12401 混排。"),
         style(16, QColor(30, 30, 30), Qt::white, liberation, uming), Renderer::magick},
        {"饭 read as 锯: Ming drawn from its bitmaps, compared with its outlines", QStringLiteral("晚上一起吃饭吗？"),
         style(16, Qt::black, Qt::white, dejaVu, uming), Renderer::magick},
        {"剪 alone at 11 px read as 前: Ming drawn from its bitmaps", QStringLiteral("剪"),
         style(11, menuInk, menuGround, dejaVu, uming), Renderer::magick},
        {"， read past the line's last character, on the blank margin (Micro Hei)",
         QStringLiteral("我们明天早上八点出发去机场接朋友"), style(12, QColor(30, 30, 30), Qt::white, dejaVu, microHei),
         Renderer::qtHinted},
        {"， read past the line's last character (Ming)", QStringLiteral("请把这份文件发送给所有部门的负责人"),
         style(12, QColor(30, 30, 30), Qt::white, dejaVu, uming), Renderer::qtHinted},
        {"亻 of 们 standing apart read as ⇧ (Kai)", QStringLiteral("我们明天早上八点出发去机场接朋友"),
         style(12, QColor(30, 30, 30), Qt::white, dejaVu, kai), Renderer::qtHinted},
        {"早 read as 旱: 旱上 is no word (Zen Hei)", QStringLiteral("我们明天早上八点出发去机场接朋友"),
         style(12, QColor(30, 30, 30), Qt::white, dejaVu, zenHei), Renderer::qtHinted},
        {"选 taken for 速, which fits it nearly as well and makes 全速 (Kai)",
         QStringLiteral("编辑 视图 窗口 帮助 撤销 重做 全选 查找"),
         style(14, QColor(30, 30, 30), Qt::white, dejaVu, kai), Renderer::pangoSubpixel},
    };
    // All rows share one test, so a change to the recogniser that mends one line and breaks
    // another shows in the same run. The rows do not depend on each other and can be listed in any
    // order.
    for (const auto& c : cases) {
        // The picture is drawn from the row when the test runs, so the outcome also depends on the
        // installed versions of the renderer and the fonts.
        const auto fixture = ScreenFontFixtures::renderLine(c.text, c.style, c.renderer);
        // ASSERT and not EXPECT, because the next line dereferences the fixture. It returns from
        // the test body, so the first row that cannot be drawn also ends the rows after it.
        ASSERT_TRUE(fixture) << missingRenderer;
        // Kept as read, spaces included, so that the message below can show the recogniser's real
        // output. The comparison works on copies.
        const QString text = read(fixture->image);
        // QString::remove changes the string in place and both strings are const, hence the
        // copies. Only the plain space U+0020 is dropped, from both sides: "ls -l /home/user" is
        // compared as "ls-l/home/user", so a gap missed or added beside Chinese text does not
        // count. Everything else does, including the width of punctuation (： is not :), letter
        // case, and a line break where one line came out as two. EXPECT lets the loop go on, so
        // one run lists every failing row.
        EXPECT_EQ(QString(text).remove(u' '), QString(c.text).remove(u' '))
            << c.fault << " (" << ScreenFontFixtures::nameOf(c.renderer).toStdString() << "): " << text.toStdString();
    }
}

// Latin letters and signs alone in their line, one square mark each as a Chinese character is, whose
// ink a dense Chinese glyph fits about as well as a Latin one: each stays Latin, read right or not.
TEST_F(ScreenFontRecognitionTest, ReadsLoneLatinMarksAsLatin) {
    using ScreenFontFixtures::style;
    // Only the first row of this table uses these; the others are drawn in pure black on white.
    const QColor menuInk(40, 40, 40), menuGround(246, 246, 246);
    // Each text is a single character, so there are no neighbours from which the script could be
    // told. The descriptions can name several misreadings in turn: the m came out first as [ and
    // then as 圃. Of these only the second fails this test, as [ is wrong but not Chinese.
    const ScreenFontLine cases[] = {
        {"8 of 9 px read as 器, a dense glyph squeezed to the digit's width", QStringLiteral("8"),
         style(12, menuInk, menuGround, QStringLiteral("Liberation Sans")), Renderer::magick},
        {"% of a serif face (no Latin reference's) read as 尧", QStringLiteral("%"),
         style(18, Qt::black, Qt::white, QStringLiteral("Liberation Serif")), Renderer::qtUnhinted},
        {"Œ, read as C, then as 王", QStringLiteral("Œ"),
         style(18, Qt::black, Qt::white, QStringLiteral("Liberation Sans")), Renderer::magick},
        {"m of 7 px, read as [, then as 圃", QStringLiteral("m"),
         style(10, Qt::black, Qt::white, QStringLiteral("DejaVu Sans Mono")), Renderer::qtUnhinted},
    };
    // Runs the same steps as the loop over the exact lines, with another check at the end, so the
    // two tables can share ScreenFontLine.
    for (const auto& c : cases) {
        const auto fixture = ScreenFontFixtures::renderLine(c.text, c.style, c.renderer);
        // Guards the dereference that follows, and ends the test at the first mark that cannot be
        // drawn.
        ASSERT_TRUE(fixture) << missingRenderer;
        const QString text = read(fixture->image);
        // Looks only at the script of the answer, not at c.text. Reading the 8 as B would pass,
        // while reading it as 器 fails. A mark that must come out exactly right belongs in the
        // table of the test above, which compares the text itself.
        EXPECT_FALSE(ScreenFontFixtures::holdsChinese(text))
            << c.fault << " (" << ScreenFontFixtures::nameOf(c.renderer).toStdString() << "): " << text.toStdString();
    }
}

// Every kind of screen text from every renderer in each Chinese font, each with the share of
// characters that must come out right.
class EveryKindInFont : public ScreenFontRecognitionTest,
                        public testing::WithParamInterface<ScreenFontFixtures::ChineseFont> {};

// Runs once for each font, and in each run goes through every kind with every renderer. The number
// of images is thus fonts times kinds times renderers, and adding to any of the three lists
// lengthens the test by the product of the other two.
TEST_P(EveryKindInFont, ReadsEveryKindFromEveryRenderer) {
    // Keyed by Kind::name, so the spelling has to agree exactly. QHash::value gives 0.0 for a name
    // it does not hold, which means a new or renamed kind needs its entry here to be held to a
    // real share. The dark screens have the highest floor: in a text of 200 characters, 0.99
    // leaves room for about 2 wrong ones and 0.98 for about 4.
    const QHash<QString, double> floors{
        {QStringLiteral("smallUi"), 0.98},     {QStringLiteral("dark"), 0.99},        {QStringLiteral("window"), 0.98},
        {QStringLiteral("dense"), 0.98},       {QStringLiteral("columns"), 0.98},     {QStringLiteral("chat"), 0.98},
        {QStringLiteral("punctuation"), 0.98}, {QStringLiteral("traditional"), 0.98},
    };
    // The kinds bring their own texts and layout. Only the font is replaced, by inFont, so results
    // can be compared from font to font.
    for (const ScreenFontFixtures::Kind& kind : ScreenFontFixtures::kinds()) {
        for (const Renderer renderer : ScreenFontFixtures::renderers()) {
            // GetParam() is the font of this run. Besides the image, the fixture carries the
            // expected text and a name, and the check below takes both from it, not from the kind.
            const auto fixture = ScreenFontFixtures::render(ScreenFontFixtures::inFont(kind, GetParam()), renderer);
            // One renderer missing ends the run for this font, including the kinds and renderers
            // not yet reached.
            ASSERT_TRUE(fixture) << missingRenderer;
            const QString text = read(fixture->image);
            // Judged image by image, without an average: a poor result from one renderer cannot be
            // made up for by good ones from the others. The message holds the whole reading, as a
            // share alone would not tell which characters went wrong.
            EXPECT_GE(TextFixtures::accuracy(text, fixture->expected), floors.value(kind.name))
                << fixture->name.toStdString() << ":\n"
                << text.toStdString();
        }
    }
}

// Applies to every TEST_P of EveryKindInFont, including the one defined below it. GoogleTest calls
// chineseFonts() while it registers the tests, before any of them runs. The lambda makes the
// test's name from the font's: such names may hold only letters, digits and underscores and must
// be unique, so hyphens are taken out, turning A-B into AB. A new font's name must have no other
// sign or space, and must not equal another's once its hyphens are gone.
INSTANTIATE_TEST_SUITE_P(ChineseFonts, EveryKindInFont, testing::ValuesIn(ScreenFontFixtures::chineseFonts()),
                         [](const auto& info) { return QString(info.param.name).remove(u'-').toStdString(); });

// Fresh texts drawn by a renderer the rules were not tuned on (FreeType through Pillow), in every
// Chinese font at 11–16 px, light and dark, smooth and aliased: the texts' first half is the one to
// tune on, the second is held out. Each font reads 0.98 on average, each image 0.95: text drawn
// aliased, its strokes lost and merged where hinting puts them on the pixels, is read by matching the
// fonts' glyphs drawn the same way.
TEST_P(EveryKindInFont, ReadsFreshTextsFromARendererNotTunedOn) {
    // The two floors work together. Six images averaging 0.98 add up to 5.88, so if one sits at
    // 0.95 the other five must average 0.986, and if two do, the other four need 0.995. Three at
    // 0.95 would need more than 1.0 from the rest and so fail the font, though each image passes
    // by itself.
    constexpr double fontFloor = 0.98, imageFloor = 0.95;
    const ScreenFontFixtures::ChineseFont& font = GetParam();
    // The halves are averaged apart, so a gain on the texts used for tuning cannot hide a loss on
    // the others. The second pass tells something about unseen text only as long as no rule is
    // adjusted to its failures.
    for (const bool heldOut : {false, true}) {
        // Declared inside the loop over the halves so that each starts from zero.
        double sum = 0;
        int count = 0;
        // Six sizes, each drawn once per half. The two parities below give 11 dark aliased, 12
        // light smooth, 13 dark smooth, 14 light aliased, 15 dark aliased and 16 light smooth. All
        // four combinations occur, with three images on each side of either choice. Changing the
        // range changes this balance as well as the number of images in the average.
        for (int pixelSize = 11; pixelSize <= 16; ++pixelSize) {
            // Each of light and dark, smooth and aliased, among the sizes.
            const bool dark = pixelSize % 2 == 1;
            // Integer division makes the choice change every second size, while dark changes at
            // each one: 12 / 2 and 13 / 2 are both 6, even, so smooth; 14 / 2 and 15 / 2 are both
            // 7, so aliased. With pixelSize % 2 here as well, dark would always go with the same
            // smoothing and two of the four combinations would never be drawn.
            const Renderer renderer = pixelSize / 2 % 2 == 0 ? Renderer::pillowSmooth : Renderer::pillowAliased;
            // freshScreen takes the place that inFont has in the test above: it sets the chosen
            // half of the texts in this font, size and colouring, and render draws the result.
            const auto fixture = ScreenFontFixtures::render(
                ScreenFontFixtures::freshScreen(ScreenFontFixtures::freshTexts(heldOut), font, pixelSize, dark),
                renderer);
            // Leaves the test before anything is added for this size. The average below is
            // therefore only reached when all six images were drawn.
            ASSERT_TRUE(fixture) << "python3-pil or a font of scripts/packages.txt is missing";
            const QString text = read(fixture->image);
            const double accuracy = TextFixtures::accuracy(text, fixture->expected);
            // Does not stop the loop: an image under its floor is reported with its text and still
            // counts towards the font's average, so one bad size can fail both checks.
            EXPECT_GE(accuracy, imageFloor)
                << (heldOut ? "held out " : "tuned on ") << fixture->name.toStdString() << ":\n"
                << text.toStdString();
            sum += accuracy;
            ++count;
        }
        // count is 6 here, never 0, since a missing fixture has already ended the test. sum is a
        // double, so the division is not an integer one. This catches a font that reads a little
        // worse at every size: six images at 0.96 each pass the image floor, but their average of
        // 0.96 fails here.
        EXPECT_GE(sum / count, fontFloor) << (heldOut ? "held out, " : "tuned on, ") << font.name.toStdString();
    }
}
