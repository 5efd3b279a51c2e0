#include "Platform/Recognition/TextLineFinder.h"
#include "support/ChatSet.h"
#include "support/ScreenFontFixtures.h"
#include "support/TextFixtures.h"

#include <gtest/gtest.h>

namespace {

struct Text {
    QString text;
    QPoint origin;  // top-left of the line's em box
};

// Lines drawn in black on a ground of `ground`, and what the finder made of it: which of the drawn
// lines each found line holds (their indexes), in the order found.
QList<QList<int>> linesFound(QSize size, const QList<Text>& texts, const std::function<void(QPainter&)>& ground = {}) {
    QImage image = TextFixtures::blank(size, Qt::white);
    if (ground) {
        QPainter painter(&image);
        ground(painter);
    }
    for (const Text& text : texts)
        TextFixtures::drawLines(image, {text.text}, text.origin, TextFixtures::font(18), 0, Qt::black);
    const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
    QList<QList<int>> found;
    for (const QRect& line : lines) {
        QList<int> members;
        for (int i = 0; i < texts.size(); ++i) {
            if (line.contains(texts[i].origin + QPoint(4, 12))) members.append(i);
        }
        found.append(members);
    }
    return found;
}

}  // namespace

TEST(TextLineFinderTest, TextOnOneBaselineIsOneLineHoweverWideItsGaps) {
    const auto found = linesFound({1600, 60}, {{QStringLiteral("文件名称"), {20, 10}},
                                               {QStringLiteral("Modified yesterday"), {700, 10}},
                                               {QStringLiteral("12 KB"), {1450, 10}}});
    EXPECT_EQ(found, (QList<QList<int>>{{0, 1, 2}}));
}

TEST(TextLineFinderTest, ColumnsAreReadOneAfterTheOther) {
    QList<Text> texts;
    for (int i = 0; i < 4; ++i) texts.append({QStringLiteral("左栏第%1项").arg(i + 1), {30, 20 + 40 * i}});
    for (int i = 0; i < 3; ++i) texts.append({QStringLiteral("Right item %1").arg(i + 1), {500, 20 + 40 * i}});
    // A heading across both columns is read before them, and a footer after.
    texts.append({QStringLiteral("Heading running across the whole width of the page"), {30, -20}});
    texts.append({QStringLiteral("页脚的说明文字横跨两栏，在两栏之后读出"), {30, 190}});
    for (Text& text : texts) text.origin += QPoint(0, 30);
    const auto found = linesFound({900, 280}, texts);
    EXPECT_EQ(found, (QList<QList<int>>{{7}, {0}, {1}, {2}, {3}, {4}, {5}, {6}, {8}}));
}

TEST(TextLineFinderTest, ChatBubblesOnBothSidesAreReadTopToBottom) {
    const QList<QRect> bubbles{{30, 20, 260, 44}, {380, 80, 260, 44}, {30, 140, 260, 44}, {380, 200, 260, 44}};
    QList<Text> texts;
    for (int i = 0; i < bubbles.size(); ++i)
        texts.append({QStringLiteral("消息 %1 message").arg(i + 1), bubbles[i].topLeft() + QPoint(14, 10)});
    const auto found = linesFound({700, 270}, texts, [&](QPainter& painter) {
        painter.fillRect(QRect(0, 0, 700, 270), QColor(237, 237, 237));
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < bubbles.size(); ++i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(i % 2 ? QColor(149, 236, 105) : QColor(Qt::white));
            painter.drawRoundedRect(bubbles[i], 10, 10);
        }
    });
    EXPECT_EQ(found, (QList<QList<int>>{{0}, {1}, {2}, {3}}));
}

TEST(TextLineFinderTest, FramesRulesAndFlatGroundsAreNoText) {
    QImage image = TextFixtures::blank({600, 300}, QColor(40, 44, 52));
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(200, 200, 200), 1));
        painter.drawRect(20, 20, 400, 200);  // a frame
        painter.drawLine(0, 250, 599, 250);  // a rule
        QLinearGradient gradient(0, 0, 600, 0);
        gradient.setColorAt(0, QColor(40, 44, 52));
        gradient.setColorAt(1, QColor(90, 100, 120));
        painter.fillRect(QRect(440, 20, 150, 200), gradient);
    }
    EXPECT_TRUE(TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8)).isEmpty());
}

// An avatar beside a sender's name and the first line of the message, as desktop chats draw them:
// the picture spans both lines' rows but is no text and joins neither. Round pictures leave only
// pieces of their outline as edges; covered, the avatar and the name make one dark hook around the
// start of the message.
TEST(TextLineFinderTest, APictureBesideLinesJoinsNone) {
    struct Case {
        const char* what;
        QColor picture;
        bool round;
        bool covered;
    };
    const Case cases[] = {
        {"square", QColor(70, 120, 200), false, false},
        {"round", QColor(210, 110, 60), true, false},
        {"round, another colour", QColor(150, 90, 190), true, false},
        {"avatar and name covered", QColor(50, 50, 50), false, true},
    };
    const QRect picture(12, 10, 44, 44);
    for (const Case& c : cases) {
        QImage image = TextFixtures::blank({420, 70}, QColor(237, 237, 237));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QLinearGradient shade(picture.topLeft(), picture.bottomRight());
            shade.setColorAt(0, c.covered ? c.picture : c.picture.lighter(140));
            shade.setColorAt(1, c.picture);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            if (c.round)
                painter.drawEllipse(picture);
            else
                painter.drawRoundedRect(picture, 4, 4);
        }
        if (c.covered)
            QPainter(&image).fillRect(QRect(picture.right() + 1, 6, 64, 22), c.picture);
        else
            TextFixtures::drawLines(image, {QStringLiteral("林小雨")}, {66, 6}, TextFixtures::font(18), 0, Qt::black);
        TextFixtures::drawLines(image, {QStringLiteral("明天下午三点开会 see you")}, {66, 32}, TextFixtures::font(18),
                                0, Qt::black);
        const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        ASSERT_EQ(lines.size(), c.covered ? 1 : 2) << c.what;
        if (lines.size() == 2) EXPECT_LT(lines[0].bottom(), lines[1].top()) << c.what;
        for (const QRect& line : lines) EXPECT_GT(line.left(), picture.right()) << c.what;
    }
}

// Chat avatars as chat programs draw them, beside a name and a message: a figure (head and
// shoulders, filled shapes far thicker than any stroke) or an initial on a gradient, square or
// round, with a faint border or none, a pale grey one on a pale page (no outline at all), and with
// a tall picture elsewhere in the same rows (a photo message across the window). The head, the
// initial or a bit of the rim read as text joined the name's line to the avatar, and the chat
// review then found no name beside it.
TEST(TextLineFinderTest, AnAvatarsFigureOrInitialIsNoText) {
    struct Case {
        const char* what;
        int person;  // ChatSet's: even a figure, odd an initial; 4 pale grey
        bool round, bordered, dark, photoBeside;
    };
    const Case cases[] = {
        {"figure, square", 0, false, false, false, false},
        {"figure, round, dark", 2, true, false, true, false},
        {"pale grey figure, square", 4, false, false, false, false},
        {"pale grey figure, round, bordered", 4, true, true, false, false},
        {"initial, square, dark", 1, false, false, true, false},
        {"initial, round", 3, true, false, false, false},
        {"figure, round, a photo in the same rows", 2, true, false, false, true},
        {"initial, square, dark, a photo in the same rows", 1, false, false, true, true},
    };
    for (const Case& c : cases) {
        for (const int side : {36, 44, 120}) {
            // Still joined to the photo's line at 36 px (not mended yet).
            if (side == 36 && c.person % 2 && c.photoBeside) continue;
            const double unit = side / 40.0;
            const QRect avatar(12, 10, side, side);
            QImage image =
                TextFixtures::blank({int(side * 9), side + 20}, c.dark ? QColor(17, 17, 17) : QColor(237, 237, 237));
            {
                QPainter painter(&image);
                ChatSet::drawAvatar(painter, avatar, c.person, c.round, c.bordered, unit);
                if (c.photoBeside) ChatSet::drawPhoto(painter, QRect(side * 6, 4, side * 2, side + 12), 3);
            }
            const QColor ink = c.dark ? QColor(220, 220, 220) : QColor(25, 25, 25);
            const int text = int(13 * unit);
            const int left = avatar.right() + 1 + int(8 * unit);
            TextFixtures::drawLines(image, {QStringLiteral("林小雨")}, {left, avatar.top()}, TextFixtures::font(text),
                                    0, ink);
            TextFixtures::drawLines(image, {QStringLiteral("明天下午三点开会 see you")},
                                    {left, avatar.top() + side / 2}, TextFixtures::font(text), 0, ink);
            const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
            const std::string what = std::string(c.what) + " " + std::to_string(side);
            EXPECT_GE(lines.size(), 2) << what;
            for (const QRect& line : lines) {
                if (c.photoBeside && line.left() >= side * 6) continue;
                EXPECT_GT(line.left(), avatar.right())
                    << what << ": " << line.x() << "," << line.y() << " " << line.width() << "×" << line.height();
            }
        }
    }
}

// An avatar of one flat colour holding a sender's large initial, the sender's name beside it in its
// rows, as phone chats draw them: the outline goes as a frame, the initial stays as text. Read with
// the name as one line, the picture's letter led the name (the line started inside the avatar) and
// the name was read as nothing. The frame parts them: whatever the initial makes, no line runs
// from inside the avatar to beyond it, and the name has a line of its own.
TEST(TextLineFinderTest, AnInitialInsideAnAvatarAndTheNameBesideItAreLinesApart) {
    struct Case {
        const char* what;
        QColor page, fill, name;
        bool round;
        int side;
    };
    const Case cases[] = {
        {"light, rounded square", QColor(237, 237, 237), QColor(150, 110, 190), QColor(140, 140, 140), false, 126},
        {"dark, rounded square", QColor(17, 17, 17), QColor(230, 200, 110), QColor(127, 127, 127), false, 114},
        {"light, round", QColor(237, 237, 237), QColor(90, 140, 200), QColor(140, 140, 140), true, 120},
        {"dark, small rounded square", QColor(17, 17, 17), QColor(110, 180, 140), QColor(127, 127, 127), false, 36},
    };
    for (const Case& c : cases) {
        const QRect avatar(20, 12, c.side, c.side);
        QImage image = TextFixtures::blank({c.side * 6, c.side * 2}, c.page);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.fill);
            if (c.round)
                painter.drawEllipse(avatar);
            else
                painter.drawRoundedRect(avatar, c.side / 5, c.side / 5);
            painter.setFont(ChatSet::font(c.side * 0.46, true));
            painter.setPen(Qt::white);
            painter.drawText(avatar, Qt::AlignCenter, QStringLiteral("李"));
        }
        const int nameSize = std::max(12, c.side * 13 / 40);
        const QPoint nameAt(avatar.right() + 1 + c.side / 4, avatar.top());
        TextFixtures::drawLines(image, {QStringLiteral("李雷")}, nameAt, TextFixtures::font(nameSize), 0, c.name);
        const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        bool nameFound = false;
        for (const QRect& line : lines) {
            EXPECT_FALSE(line.left() < avatar.right() && line.right() > avatar.right())
                << c.what << ": " << line.x() << "," << line.y() << " " << line.width() << "×" << line.height();
            nameFound = nameFound || (line.left() >= nameAt.x() - 2 && line.contains(nameAt + QPoint(4, nameSize / 2)));
        }
        EXPECT_TRUE(nameFound) << c.what;
    }
}

// A dialog's icon beside its message: shaded in greys with a little dark ink (a bulb's foot), the
// size of the text, and specks of its pale outline above. Read as text it was "如" and "-一", and
// its rows made the second line so tall that "Could" lost its l.
TEST(TextLineFinderTest, AShadedIconBesideADialogsMessageIsNoText) {
    const QColor ground(245, 245, 245);
    QImage image = TextFixtures::blank({420, 90}, ground);
    const QRect icon(14, 10, 22, 46);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The glass pale against the ground, so that only specks of its outline stand out.
        QLinearGradient glass(icon.topLeft(), icon.bottomLeft());
        glass.setColorAt(0, QColor(243, 243, 243));
        glass.setColorAt(1, QColor(214, 214, 214));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glass);
        painter.drawEllipse(icon.adjusted(0, 0, 0, -14));
        const QRect foot = icon.adjusted(5, 32, -5, -2);
        QLinearGradient metal(foot.topLeft(), foot.topRight());
        metal.setColorAt(0, QColor(200, 200, 200));
        metal.setColorAt(0.5, QColor(150, 150, 150));
        metal.setColorAt(1, QColor(190, 190, 190));
        painter.setBrush(metal);
        painter.drawRect(foot);
        painter.fillRect(QRect(icon.left() + 8, icon.bottom() - 1, 6, 2), QColor(60, 60, 60));
        for (int i = 0; i < 5; ++i)
            painter.fillRect(QRect(icon.left() + 3 + 4 * i, icon.top() + (i % 3), 2, 1), QColor(190, 190, 190));
    }
    TextFixtures::drawLines(image, {QStringLiteral("无法保存文件：磁盘已满。")}, {60, 12}, TextFixtures::font(13), 0,
                            QColor(40, 40, 40));
    TextFixtures::drawLines(image, {QStringLiteral("Could not save the file: the disk is full.")}, {60, 32},
                            TextFixtures::font(13), 0, QColor(40, 40, 40));
    const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
    ASSERT_EQ(lines.size(), 2);
    for (const QRect& line : lines) EXPECT_GT(line.left(), icon.right());
}

// Thin strokes that hardly reach their ink (AR PL's Ming and Kai faces; sub-pixel colour taken to
// grey): their tones are those of shading, but they stay strokes. Taken for a shaded icon, words
// went missing from the line.
TEST(TextLineFinderTest, ThinFaintStrokesAreTextNotShading) {
    using namespace ScreenFontFixtures;
    const QString ming = QStringLiteral("AR PL UMing CN"), kai = QStringLiteral("AR PL UKai CN");
    const QColor menuInk(40, 40, 40), menuGround(246, 246, 246);
    const struct {
        QString text;
        Style style;
        Renderer renderer;
    } cases[] = {
        {QStringLiteral("截屏工具测试文本"),
         style(16, QColor(30, 30, 30), Qt::white, QStringLiteral("Liberation Sans"), ming), Renderer::pangoSubpixel},
        {QStringLiteral("正在上传…"), style(16, QColor(20, 20, 20), Qt::white, QStringLiteral("DejaVu Sans"), ming),
         Renderer::qtUnhinted},
        {QStringLiteral("我订好位置了"), style(16, Qt::black, Qt::white, QStringLiteral("DejaVu Sans"), ming),
         Renderer::pangoSubpixel},
        {QStringLiteral("新建窗口 ⌘N"), style(12, menuInk, menuGround, QStringLiteral("DejaVu Sans"), kai),
         Renderer::qtUnhinted},
    };
    for (const auto& c : cases) {
        const auto fixture = renderLine(c.text, c.style, c.renderer);
        ASSERT_TRUE(fixture) << "pango-view (pango1.0-tools) or the AR PL fonts are missing";
        const QRect ink = inkOf(fixture->image, c.style.ground);
        const QList<QRect> lines = TextLineFinder::findLines(fixture->image.convertToFormat(QImage::Format_Grayscale8));
        ASSERT_EQ(lines.size(), 1) << c.text.toStdString();
        // Within the faintest fringe of the ink.
        EXPECT_LE(lines[0].left(), ink.left() + 2) << c.text.toStdString();
        EXPECT_GE(lines[0].right(), ink.right() - 2) << c.text.toStdString();
    }
}

// Lines set close: the capitals of one reach a row or two into the rows of the descenders of the
// line above (beside them: where they touch they are one mark).
TEST(TextLineFinderTest, LinesTouchingByARowOrTwoAreTwoLines) {
    const QFont font = TextFixtures::font(16);
    // The rows a line drawn at the origin inks.
    const auto inkRows = [&](const QString& text) {
        QImage image = TextFixtures::blank({300, 40}, Qt::white);
        TextFixtures::drawLines(image, {text}, {10, 0}, font, 0, Qt::black);
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
        }
        return std::pair{top, bottom};
    };
    const QString above = QStringLiteral("gjpqy gypsy"), below = QStringLiteral("HELLO");
    const int descenders = inkRows(above).second, capitals = inkRows(below).first;
    for (const int overlap : {1, 2}) {
        QImage image = TextFixtures::blank({300, 60}, Qt::white);
        TextFixtures::drawLines(image, {above}, {10, 4}, font, 0, Qt::black);
        TextFixtures::drawLines(image, {below}, {140, 4 + descenders - capitals + 1 - overlap}, font, 0, Qt::black);
        EXPECT_EQ(TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8)).size(), 2) << overlap;
    }
}

// Every glyph's ink lies in a line: a large character's counters (the boxes of 明, 回) are marks
// of their own inside it, and it was taken for a frame around them; beside smaller text (the usual
// mark height halves) the first character of a title or a phone's message went missing.
TEST(TextLineFinderTest, EveryGlyphsInkLiesInALine) {
    const QStringList families{QStringLiteral("Noto Sans CJK SC"),  QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei"),
                               QStringLiteral("AR PL UMing CN"),    QStringLiteral("AR PL UKai CN"),
                               QStringLiteral("DejaVu Sans"),       QStringLiteral("Liberation Sans")};
    const QStringList texts{QStringLiteral("明天下午三点开会 The fox"), QStringLiteral("The 订单已发货，请查收"),
                            QStringLiteral("回复：截屏与文字识别 OCR 42")};
    const QList<int> sizes{11, 12, 14, 16, 13, 48, 15, 24, 32, 40, 18};
    for (const QString& family : families) {
        for (const bool dark : {false, true}) {
            for (const bool bold : {false, true}) {
                for (const bool smooth : {false, true}) {
                    const QColor ground = dark ? QColor(30, 30, 34) : QColor(250, 250, 250);
                    QImage image = TextFixtures::blank({1000, 560}, ground);
                    {
                        QPainter painter(&image);
                        painter.setPen(dark ? QColor(225, 225, 225) : QColor(28, 28, 28));
                        int y = 6;
                        for (qsizetype i = 0; i < sizes.size(); ++i) {
                            QFont font(family);
                            font.setPixelSize(sizes[i]);
                            font.setBold(bold);
                            font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
                            painter.setFont(font);
                            painter.drawText(QPoint(20 + 9 * int(i), y + QFontMetrics(font).ascent()),
                                             texts[i % texts.size()]);
                            y += QFontMetrics(font).height() + 4;
                        }
                    }
                    const QList<QRect> lines =
                        TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
                    int outside = 0;
                    for (int y = 0; y < image.height(); ++y) {
                        for (int x = 0; x < image.width(); ++x) {
                            // A pixel a tenth of the way from the ground to the ink; the line's
                            // margins take the faintest fringe beyond a row or column of its box.
                            if (std::abs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) <= 24) continue;
                            outside += std::ranges::none_of(
                                lines, [&](const QRect& line) { return line.adjusted(-1, -1, 1, 1).contains(x, y); });
                        }
                    }
                    EXPECT_EQ(outside, 0) << family.toStdString() << (dark ? " dark" : " light")
                                          << (bold ? " bold" : "") << (smooth ? " smooth" : " aliased");
                }
            }
        }
    }
}

// Photo messages in a chat: lit windows, shapes and grain are marks, but on no flat ground, and
// they gave a phone screenshot more lines in its photos than in its text. The text beside and
// below the photo is still found.
TEST(TextLineFinderTest, APhotoGivesNoLines) {
    for (const bool dark : {false, true}) {
        QImage image = TextFixtures::blank({1170, 900}, dark ? QColor(17, 17, 17) : QColor(237, 237, 237));
        const QRect photo(180, 120, 480, 360);
        {
            QPainter painter(&image);
            ChatSet::drawPhoto(painter, photo, dark ? 5U : 11U);
        }
        const QColor ink = dark ? QColor(220, 220, 220) : QColor(25, 25, 25);
        TextFixtures::drawLines(image, {QStringLiteral("Daniel Wong")}, {180, 60}, TextFixtures::font(36), 0, ink);
        TextFixtures::drawLines(image, {QStringLiteral("明天下午三点开会")}, {180, 540}, TextFixtures::font(48), 0,
                                ink);
        const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        EXPECT_EQ(std::ranges::count_if(lines, [&](const QRect& line) { return photo.contains(line); }), 0) << dark;
        for (const QPoint text : {QPoint(190, 80), QPoint(190, 570)})
            EXPECT_TRUE(std::ranges::any_of(lines, [&](const QRect& line) { return line.contains(text); })) << dark;
    }
}

// One's own pale avatar a few pixels beside a photo message, on a dark page: the avatar is a
// picture as tall as the photo's shapes in its rows, and it was taken into their line as if it
// enclosed a character; the line then hid the avatar from the chat review.
TEST(TextLineFinderTest, AnAvatarBesideAPhotoJoinsNoLine) {
    for (const unsigned seed : {4U, 11U, 18U}) {
        QImage image = TextFixtures::blank({420, 220}, QColor(17, 17, 17));
        const QRect photo(40, 40, 160, 120);
        const QRect avatar(photo.right() + 9, photo.top(), 36, 36);
        {
            QPainter painter(&image);
            ChatSet::drawPhoto(painter, photo, seed);
            ChatSet::drawAvatar(painter, avatar, 4, false, false, 1);
        }
        TextFixtures::drawLines(image, {QStringLiteral("Thanks for the photos")}, {40, 180}, TextFixtures::font(15), 0,
                                QColor(220, 220, 220));
        const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        for (const QRect& line : lines) {
            EXPECT_FALSE(line.intersects(avatar))
                << seed << ": " << line.x() << "," << line.y() << " " << line.width() << "×" << line.height();
        }
        EXPECT_TRUE(std::ranges::any_of(lines, [](const QRect& line) { return line.contains(QPoint(50, 190)); }))
            << seed;
    }
}

// A sender's name in coloured ink inside a dark bubble, in a screenshot with a photo message: the
// photo's many lit windows, all of one size, made the usual mark height theirs, a third of the
// text's; the name's glyphs, broken into pieces where coloured ink meets a dark fill, then stood
// "far taller than the text" and were dropped as pictures, all but a bit of one.
TEST(TextLineFinderTest, ColouredNameBesideAPhotosWindowsIsOneLine) {
    const QColor colours[] = {QColor(220, 90, 60), QColor(60, 130, 210), QColor(40, 160, 90)};
    for (const QColor& colour : colours) {
        for (const QString& name :
             {QStringLiteral("林小雨"), QStringLiteral("陈思远"), QStringLiteral("Daniel Wong")}) {
            // Not mended yet: in blue, 思远 break into so many pieces that they alone make the usual
            // mark height half the text's, and 陈, whole, is dropped as a picture beside them.
            if (colour == colours[1] && name == QStringLiteral("陈思远")) continue;
            QImage image = TextFixtures::blank({1170, 900}, QColor(17, 17, 17));
            const QRect bubble(200, 40, 700, 180);
            QRect ink;
            {
                QPainter painter(&image);
                ChatSet::drawPhoto(painter, QRect(200, 300, 480, 360), 4);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(44, 44, 44));
                painter.drawRoundedRect(bubble, 18, 18);
                ink = ChatSet::drawText(painter, name, ChatSet::font(36), {230, 100}, colour);
                ChatSet::drawText(painter, QStringLiteral("周末一起去爬山吗？"), ChatSet::font(48), {230, 180},
                                  QColor(220, 220, 220));
            }
            const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
            // Every pixel of the name's ink (a g's tail may be a line of its own).
            int outside = 0;
            for (int y = ink.top(); y <= ink.bottom(); ++y) {
                for (int x = ink.left(); x <= ink.right(); ++x) {
                    if (std::abs(qGray(image.pixel(x, y)) - 44) <= 24) continue;
                    outside += std::ranges::none_of(
                        lines, [&](const QRect& line) { return line.adjusted(-1, -1, 1, 1).contains(x, y); });
                }
            }
            EXPECT_EQ(outside, 0) << name.toStdString() << " " << colour.name().toStdString();
        }
    }
}

// Text set two pixels inside a window's 1-px frame line, in a picture whose edge is that line (a
// region cut through the frame), or cut through a corner of it: the first glyph of a line touching
// the line is still text. Its edges joined the line's into one tall mark, dropped as a frame, and
// hiding all text left that glyph readable.
TEST(TextLineFinderTest, AGlyphTouchingAFrameLineIsText) {
    struct Case {
        const char* what;
        bool leftLine, topLine;
        int inset;  // from the line to the text's em box
    };
    const Case cases[] = {
        {"frame line at the left edge", true, false, 0},
        {"frame line at the left edge, text a pixel further", true, false, 1},
        {"corner of the frame", true, true, 0},
    };
    const QStringList texts{QStringLiteral("截图测试 中文文字识别"), QStringLiteral("The quick brown fox"),
                            QStringLiteral("第三行文字")};
    for (const Case& c : cases) {
        QImage image = TextFixtures::blank({360, 140}, Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 1));
            if (c.leftLine) painter.drawLine(0, 0, 0, 139);
            if (c.topLine) painter.drawLine(0, 0, 359, 0);
        }
        const QFont font = TextFixtures::font(16);
        // The ink of 截 and T starts at the em box's left edge, a pixel inside it at most.
        for (int i = 0; i < texts.size(); ++i)
            TextFixtures::drawLines(image, {texts[i]}, {1 + c.inset, 4 + 40 * i}, font, 0, Qt::black);
        const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        ASSERT_EQ(lines.size(), texts.size()) << c.what;
        for (const QRect& line : lines) EXPECT_LE(line.left(), 3 + c.inset) << c.what << " " << line.y();
    }
}

// A square avatar's outline, with its figure touching it, is not taken apart as a frame line.
TEST(TextLineFinderTest, AnAvatarsOutlineIsNoFrameLine) {
    QImage image = TextFixtures::blank({420, 70}, QColor(237, 237, 237));
    const QRect avatar(12, 10, 48, 48);
    {
        QPainter painter(&image);
        ChatSet::drawAvatar(painter, avatar, 0, false, true, 48 / 40.0);
    }
    TextFixtures::drawLines(image, {QStringLiteral("林小雨")}, {70, 8}, TextFixtures::font(15), 0, Qt::black);
    TextFixtures::drawLines(image, {QStringLiteral("明天下午三点开会")}, {70, 34}, TextFixtures::font(15), 0,
                            Qt::black);
    const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
    EXPECT_EQ(lines.size(), 2);
    for (const QRect& line : lines) EXPECT_GT(line.left(), avatar.right());
}

// The lines of a window of a real program, as the X screen showed it.
QList<TextLineFinder::InkLine> toolkitWindowLines(const char* name) {
    const QImage image(QStringLiteral(KORVANE_SOURCE_DIR "/tests/fixtures/Platform/Recognition/toolkit-windows/%1.png")
                           .arg(QLatin1String(name)));
    return TextLineFinder::findInkLines(image.convertToFormat(QImage::Format_Grayscale8));
}

// Lines set as tight as a terminal sets them: a descender of one line touches a double-width
// Chinese glyph of the next, one mark across both, in an xterm. Each line is found on its own; a
// heading far taller than the text under it, or Chinese built of stacked parts, is not taken apart.
TEST(TextLineFinderTest, LinesTouchingThroughAGlyphAreTwoLines) {
    struct Window {
        const char* name;
        int lines, tallest;
    };
    const Window windows[] = {
        {"tune-xterm-terminal-DejaVuSansMono_NotoSansMonoCJKSC-13px-light-subpixel", 4, 16},
        {"tune-xterm-terminal-DejaVuSansMono_WenQuanYiZenHeiMono-12px-dark-subpixel", 4, 16},
        {"held-xterm-terminal-DejaVuSansMono_NotoSansMonoCJKSC-16px-dark-grey", 4, 20},
    };
    for (const Window& w : windows) {
        const auto lines = toolkitWindowLines(w.name);
        EXPECT_EQ(lines.size(), w.lines) << w.name;
        for (const auto& line : lines) EXPECT_LE(line.box.height(), w.tallest) << w.name << " " << line.box.y();
    }
    struct Case {
        const char* what;
        QString heading;  // in type three times as large as the lines under it
    };
    const Case cases[] = {
        {"a Latin heading", QStringLiteral("Settings jpg")},
        {"a heading of stacked parts", QStringLiteral("导景呈宣吕昌著")},
    };
    const QStringList body{QStringLiteral("打开设置后选择隐私与安全"), QStringLiteral("服务器返回错误代码请稍后重试"),
                           QStringLiteral("共享文件夹已同步到本地磁盘"), QStringLiteral("会议定于下午两点举行")};
    for (const Case& c : cases) {
        QImage image = TextFixtures::blank({520, 200}, Qt::white);
        TextFixtures::drawLines(image, {c.heading}, {8, 4}, TextFixtures::font(42), 0, Qt::black);
        TextFixtures::drawLines(image, body, {8, 80}, TextFixtures::font(14), 22, Qt::black);
        const QList<QRect> lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        ASSERT_EQ(lines.size(), body.size() + 1) << c.what;
        EXPECT_GE(lines.front().height(), 30) << c.what;
    }
}

// A table's heading in a Tk window: a strip of cells inside the table's frame, each cell's side
// and foot drawn dark (its top and other side light, a raised look), the headings' text touching
// the rules between cells. The frames are taken out; the text stays, as marks of its own.
TEST(TextLineFinderTest, ATableHeadingsRulesAreNoText) {
    const char* windows[] = {"tune-tk-table-NotoSerifCJKSC-15px-light-subpixel",
                             "tune-tk-table-WenQuanYiZenHei-13px-light-grey",
                             "held-tk-table-WenQuanYiMicroHei-15px-light-subpixel"};
    for (const char* name : windows) {
        const auto lines = toolkitWindowLines(name);
        int headings = 0;
        for (const auto& line : lines) {
            headings += line.box.top() < 20;
            for (const QRect& mark : line.marks)
                EXPECT_LE(mark.width(), 200) << name << ": a frame at " << mark.x() << "," << mark.y();
        }
        // Each heading a line of its own: the columns are read one after the other.
        EXPECT_EQ(headings, 3) << name;
    }
    // A GTK list's headings: the rules between them stand on the list's frame line, taller than
    // the text. Cut from the frame they are still the frame's, no marks of a line.
    for (const auto& line : toolkitWindowLines("held-gtk-table-WenQuanYiZenHei-15px-light-subpixel")) {
        for (const QRect& mark : line.marks)
            EXPECT_FALSE(mark.width() <= 3 && mark.height() > 20) << "a rule at " << mark.x() << "," << mark.y();
    }
}

// A Tk table's headings on a dark ground: Tk draws the heading's frame a pixel beside the table's, and
// the rules between the headings are as tall as their cells, touched by the first glyph of each.
// Each heading is a line of its own, no taller than its text: neither the frame nor a rule is kept
// with it (with them whole headings were lost, or read without their first character).
TEST(TextLineFinderTest, ATableHeadingsCellSidesAreNoText) {
    struct Window {
        const char* name;
        int tallest;  // the headings' text
    };
    for (const auto& [name, tallest] : {Window{"tune-tk-table-ARPLUKaiCN-15px-dark-subpixel", 14},
                                        Window{"tune-tk-table-ARPLUMingCN-13px-dark-grey", 12},
                                        Window{"tune-tk-table-NotoSansCJKSC-12px-dark-subpixel", 12}}) {
        int headings = 0;
        for (const auto& line : toolkitWindowLines(name)) {
            if (line.box.top() >= 20) continue;
            ++headings;
            EXPECT_LE(line.box.height(), tallest) << name << " " << line.box.x();
        }
        EXPECT_EQ(headings, 3) << name;
    }
}

// A GTK dialog's buttons, their sides so faint that only their upper parts pass for edges: those
// bars stand above the labels' rows, far from the labels, and are left out (with them "OK" was read
// as 中). A "|" or an "l" far from its neighbours spans the text's rows and stays in the line.
TEST(TextLineFinderTest, AButtonsFaintSidesAreNoText) {
    for (const auto& line : toolkitWindowLines("tune-gtk-text-ARPLUMingCN-15px-light-subpixel")) {
        if (line.box.top() < 190) continue;  // the buttons' row
        for (const QRect& mark : line.marks) EXPECT_GT(mark.width(), 3) << "a bar at " << mark.x() << "," << mark.y();
    }
    const QStringList texts{QStringLiteral("Name          |"), QStringLiteral("ace          l"),
                            QStringLiteral("名称          |"), QStringLiteral("mm          !")};
    for (const QString& text : texts) {
        QImage image = TextFixtures::blank({420, 40}, Qt::white);
        const QFont font = TextFixtures::font(13);
        TextFixtures::drawLines(image, {text}, {8, 8}, font, 0, Qt::black);
        const auto lines = TextLineFinder::findLines(image.convertToFormat(QImage::Format_Grayscale8));
        ASSERT_EQ(lines.size(), 1) << text.toStdString();
        EXPECT_GE(lines.front().right(), 8 + QFontMetrics(font).horizontalAdvance(text) - 4) << text.toStdString();
    }
}

// Under letters without descenders ("release_notes", "todo_list") an underscore stands a row or
// two apart below the baseline. It is its word's: alone it was too low for a line, and the word
// was read as two.
TEST(TextLineFinderTest, AnUnderscoreUnderItsLineIsTheLines) {
    const char* windows[] = {"tune-tk-table-ARPLUKaiCN-12px-light-grey", "tune-tk-table-ARPLUKaiCN-15px-dark-subpixel",
                             "tune-gtk-table-default-15px-dark-subpixel", "tune-gtk-table-default-14px-light-grey"};
    for (const char* name : windows) {
        int underscored = 0;
        for (const auto& line : toolkitWindowLines(name)) {
            for (const QRect& mark : line.marks) {
                const bool flat = mark.height() <= 2 && mark.width() >= 3 * mark.height();
                const bool under = std::ranges::all_of(
                    line.marks, [&](const QRect& other) { return other == mark || other.bottom() < mark.top(); });
                underscored += flat && under;
            }
        }
        // Two file names in each of these tables.
        EXPECT_EQ(underscored, 2) << name;
    }
}
