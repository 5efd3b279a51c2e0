#pragma once

#include "Models/Editor/ChatRegion.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

// A generated set of chat screenshots with their ground truth, and a scorer for a chat review's
// picks on them. The kinds people cover before sharing: phone (1170 × 2532, three pixels a point),
// desktop (1920 × 1080, a conversation list beside the chat) and a tall scrolling capture; light and
// dark; square and round avatars, with and without a border, in both columns (one's own on the
// right); one-to-one and group chats with names above the bubbles or as the bubble's first line in
// coloured ink; timestamps, emoji and photo messages between them.
namespace ChatSet {

enum class Device { phone, desktop, tall };
enum class Names { none, above, inside };

struct Spec {
    const char* name;
    Device device;
    bool dark;
    bool round;
    Names names;
    bool bordered;
};

inline const std::vector<Spec>& specs() {
    static const std::vector<Spec> all{
        {"phone light group square", Device::phone, false, false, Names::above, false},
        {"phone dark group round", Device::phone, true, true, Names::above, false},
        {"phone light one-to-one round", Device::phone, false, true, Names::none, true},
        {"phone dark names inside", Device::phone, true, false, Names::inside, false},
        {"desktop light group round", Device::desktop, false, true, Names::above, false},
        {"desktop dark one-to-one square", Device::desktop, true, false, Names::none, false},
        {"desktop light names inside", Device::desktop, false, false, Names::inside, true},
        {"tall light group square", Device::tall, false, false, Names::above, false},
    };
    return all;
}

struct Text {
    QString text;
    QRect rect;  // the ink's box
};

struct Chat {
    QImage image;
    std::vector<QRect> avatars;
    std::vector<Text> names;
    std::optional<Text> title;
    // What the picks must leave alone.
    std::vector<QRect> messages;
    std::vector<QRect> timestamps;
    std::vector<QRect> emoji;
    std::vector<QRect> photos;
};

inline QFont font(double pixelSize, bool bold = false) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(int(pixelSize));
    f.setBold(bold);
    return f;
}

// Text drawn with its baseline at `baseline`; the box of its ink.
inline QRect drawText(QPainter& painter, const QString& text, const QFont& f, QPoint baseline, QColor ink) {
    painter.setFont(f);
    painter.setPen(ink);
    painter.drawText(baseline, text);
    return QFontMetrics(f).tightBoundingRect(text).translated(baseline);
}

// A photo: soft shapes of many colours over a gradient, with grain, like a picture of a street or
// a room (lit windows at night in a dark one).
inline void drawPhoto(QPainter& painter, const QRect& rect, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0, QColor(byte(random) / 3, byte(random) / 3, 60 + byte(random) / 3));
    sky.setColorAt(1, QColor(byte(random), byte(random), byte(random)));
    painter.fillRect(rect, sky);
    painter.save();
    painter.setClipRect(rect);
    std::uniform_int_distribution<int> x(rect.left(), rect.right());
    std::uniform_int_distribution<int> y(rect.top(), rect.bottom());
    const int side = rect.width() / 6;
    std::uniform_int_distribution<int> size(side / 4, side);
    for (int i = 0; i < 24; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(byte(random), byte(random), byte(random), 160));
        const QRect shape(x(random), y(random), size(random), size(random));
        if (i % 2)
            painter.drawEllipse(shape);
        else
            painter.drawRect(shape);
    }
    // Buildings with rows of lit windows.
    const int windows = std::max(3, rect.width() / 40);
    for (int b = 0; b < 3; ++b) {
        const QRect building(rect.left() + b * rect.width() / 3 + 4, rect.top() + rect.height() / 3 + b * 7,
                             rect.width() / 3 - 8, rect.height());
        painter.fillRect(building, QColor(30 + 10 * b, 30, 40));
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < windows / 3 + 1; ++c) {
                if (byte(random) < 90) continue;
                painter.fillRect(
                    QRect(building.left() + 4 + c * building.width() / (windows / 3 + 1),
                          building.top() + 6 + r * building.height() / 14, windows / 2 + 2, 5 + windows / 3),
                    QColor(250, 220, 140));
            }
        }
    }
    painter.restore();
    QImage& image = *static_cast<QImage*>(painter.device());
    std::normal_distribution<double> grain(0, 5);
    for (int py = rect.top(); py <= rect.bottom(); ++py) {
        uchar* line = image.scanLine(py);
        for (int px = rect.left(); px <= rect.right(); ++px) {
            const int d = int(grain(random));
            for (int c = 0; c < 3; ++c) line[px * 4 + c] = uchar(std::clamp(line[px * 4 + c] + d, 0, 255));
        }
    }
}

// An avatar: a coloured picture with an initial or a figure in it.
inline void drawAvatar(QPainter& painter, const QRect& rect, int person, bool round, bool bordered, double unit) {
    static const QColor colours[] = {QColor(70, 120, 200), QColor(210, 110, 60), QColor(90, 170, 120),
                                     QColor(150, 90, 190), QColor(200, 200, 205)};
    const QColor colour = colours[person % 5];
    QPainterPath shape;
    if (round)
        shape.addEllipse(rect);
    else
        shape.addRoundedRect(rect, 4 * unit, 4 * unit);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(rect.topLeft(), rect.bottomRight());
    shade.setColorAt(0, colour.lighter(135));
    shade.setColorAt(1, colour);
    painter.fillPath(shape, shade);
    painter.setClipPath(shape);
    if (person % 2) {
        painter.setFont(font(rect.height() * 0.5, true));
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignCenter,
                         QStringList{QStringLiteral("林"), QStringLiteral("D"), QStringLiteral("陈"),
                                     QStringLiteral("M")}[person % 4]);
    } else {
        // A head and shoulders.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour.darker(160));
        const int s = rect.width();
        painter.drawEllipse(QRect(rect.left() + s * 3 / 10, rect.top() + s / 5, s * 2 / 5, s * 2 / 5));
        painter.drawEllipse(QRect(rect.left() + s / 6, rect.top() + s * 2 / 3, s * 2 / 3, s * 2 / 3));
    }
    painter.setClipping(false);
    if (bordered) {
        painter.setPen(QPen(QColor(0, 0, 0, 40), std::max(1.0, unit / 2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

// `variant` 0 is the set as tuned on; others rotate who says what and vary the avatars' size and
// the text's, for a check on images never looked at while tuning; from variant 3 on the photos
// differ too.
inline Chat make(const Spec& kind, int variant = 0) {
    const bool phone = kind.device != Device::desktop;
    const QSize size = kind.device == Device::phone  ? QSize(1170, 2532)
                       : kind.device == Device::tall ? QSize(1170, 8000)
                                                     : QSize(1920, 1080);
    const double unit = phone ? 3.0 : 1.0;
    const QColor page = kind.dark ? QColor(17, 17, 17) : QColor(237, 237, 237);
    const QColor ink = kind.dark ? QColor(220, 220, 220) : QColor(25, 25, 25);
    const QColor grey = kind.dark ? QColor(120, 120, 120) : QColor(140, 140, 140);
    const QColor theirs = kind.dark ? QColor(44, 44, 44) : Qt::white;
    const QColor own = kind.dark ? QColor(40, 110, 60) : QColor(149, 236, 105);
    const QColor nameColours[] = {QColor(220, 90, 60), QColor(60, 130, 210), QColor(40, 160, 90)};
    QStringList senders{QStringLiteral("林小雨"), QStringLiteral("Daniel Wong"), QStringLiteral("陈思远"),
                        QStringLiteral("Mia")};
    QStringList sentences{QStringLiteral("明天下午三点开会"),   QStringLiteral("Sounds good to me"),
                          QStringLiteral("我把文件发到群里了"), QStringLiteral("See you at the station"),
                          QStringLiteral("周末一起去爬山吗？"), QStringLiteral("Thanks for the photos"),
                          QStringLiteral("好的，没问题"),       QStringLiteral("Running 10 minutes late")};
    std::rotate(senders.begin(), senders.begin() + variant % senders.size(), senders.end());
    std::rotate(sentences.begin(), sentences.begin() + (3 * variant) % sentences.size(), sentences.end());

    Chat chat;
    chat.image = QImage(size, QImage::Format_RGBA8888_Premultiplied);
    chat.image.fill(page);
    QPainter painter(&chat.image);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The conversation list of a desktop chat program, its own names and avatars.
    int left = 0;
    if (!phone) {
        left = 300;
        painter.fillRect(QRect(0, 0, left, size.height()), kind.dark ? QColor(30, 30, 30) : QColor(230, 230, 230));
        for (int i = 0; i < 12; ++i) {
            const int top = 70 + i * 72;
            const QRect avatar(14, top, 44, 44);
            drawAvatar(painter, avatar, i, kind.round, kind.bordered, unit);
            chat.avatars.push_back(avatar);
            const QString name = senders[i % 4] + (i >= 4 ? QString::number(i) : QString());
            chat.names.push_back({name, drawText(painter, name, font(14), {70, top + 18}, ink)});
            chat.messages.push_back(drawText(painter, sentences[i % 8], font(12), {70, top + 38}, grey));
        }
    }
    const int width = size.width() - left;

    // Title bar.
    const QString title = kind.names == Names::none ? QStringLiteral("林小雨") : QStringLiteral("周末徒步群(12)");
    const QFont titleFont = font(17 * unit, true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);
    const int titleX = phone ? (width - titleWidth) / 2 : left + int(20 * unit);
    chat.title = Text{title, drawText(painter, title, titleFont, {titleX, int(44 * unit)}, ink)};
    painter.fillRect(QRect(left, int(62 * unit), width, 1), grey);
    if (kind.names == Names::none) {
        // One-to-one: the title names the other person.
        chat.names.push_back(*chat.title);
        chat.title.reset();
    }

    const int avatarSide = int((40 + (variant % 3 == 1 ? -4 : variant % 3 == 2 ? 4 : 0)) * unit);
    const int margin = int(12 * unit);
    const int padding = int(10 * unit);
    const QFont messageFont = font(phone ? (16 + variant % 2) * unit : 14 + variant % 2);
    const QFont nameFont = font(phone ? 12 * unit : 13);
    const QFont stampFont = font(phone ? 12 * unit : 12);
    const QFontMetrics messageMetrics(messageFont);
    const QFontMetrics nameMetrics(nameFont);
    int y = int(80 * unit);
    for (int index = 0;; ++index) {
        if (index % 5 == 0) {
            const QString stamp = index % 10 ? QStringLiteral("昨天 14:%1").arg(10 + index, 2, 10, QChar(u'0'))
                                             : QStringLiteral("Monday 09:%1").arg(10 + index, 2, 10, QChar(u'0'));
            const int w = QFontMetrics(stampFont).horizontalAdvance(stamp);
            const int h = QFontMetrics(stampFont).height();
            if (y + h + avatarSide * 3 > size.height()) break;
            chat.timestamps.push_back(drawText(painter, stamp, stampFont,
                                               {left + (width - w) / 2, y + QFontMetrics(stampFont).ascent()}, grey));
            y += h + int(14 * unit);
        }
        const bool mine = index % 3 == 2;
        const int person = mine ? 4 : (index * 7 / 3) % 4;
        const bool photo = index % 7 == 4;
        const bool withEmoji = index % 4 == 1 && !photo;
        const bool named = !mine && kind.names != Names::none;
        const QString message = sentences[index % 8];
        const int textWidth = messageMetrics.horizontalAdvance(message);
        const int emojiSide = messageMetrics.height() * 3 / 4;
        int contentWidth = textWidth + (withEmoji ? emojiSide + int(4 * unit) : 0);
        int contentHeight = messageMetrics.height();
        const QString name = senders[person % 4];
        if (named && kind.names == Names::inside) {
            contentWidth = std::max(contentWidth, nameMetrics.horizontalAdvance(name));
            contentHeight += nameMetrics.height() + int(2 * unit);
        }
        if (photo) {
            contentWidth = int(160 * unit);
            contentHeight = int(120 * unit);
        }
        const int bubbleHeight = contentHeight + (photo ? 0 : 2 * padding);
        const int nameRow = named && kind.names == Names::above ? nameMetrics.height() + int(4 * unit) : 0;
        if (y + nameRow + bubbleHeight + margin > size.height()) break;
        const QRect avatar(mine ? size.width() - margin - avatarSide : left + margin, y, avatarSide, avatarSide);
        drawAvatar(painter, avatar, person, kind.round, kind.bordered, unit);
        chat.avatars.push_back(avatar);
        const int bubbleWidth = contentWidth + (photo ? 0 : 2 * padding);
        const int bubbleLeft = mine ? avatar.left() - int(8 * unit) - bubbleWidth : avatar.right() + 1 + int(8 * unit);
        if (nameRow) {
            chat.names.push_back(
                {name, drawText(painter, name, nameFont, {bubbleLeft, y + nameMetrics.ascent()}, grey)});
        }
        const QRect bubble(bubbleLeft, y + nameRow, bubbleWidth, bubbleHeight);
        if (photo) {
            drawPhoto(painter, bubble, unsigned(index + 1000 * (variant / 3)));
            chat.photos.push_back(bubble);
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(mine ? own : theirs);
            painter.drawRoundedRect(bubble, 6 * unit, 6 * unit);
            int textTop = bubble.top() + padding;
            if (named && kind.names == Names::inside) {
                chat.names.push_back(
                    {name, drawText(painter, name, nameFont, {bubble.left() + padding, textTop + nameMetrics.ascent()},
                                    nameColours[person % 3])});
                textTop += nameMetrics.height() + int(2 * unit);
            }
            const QColor messageInk = mine && !kind.dark ? QColor(25, 25, 25) : ink;
            chat.messages.push_back(drawText(painter, message, messageFont,
                                             {bubble.left() + padding, textTop + messageMetrics.ascent()}, messageInk));
            if (withEmoji) {
                // A smiling face in colour, as an emoji font draws it.
                const QRect face(bubble.left() + padding + textWidth + int(4 * unit),
                                 textTop + (messageMetrics.height() - emojiSide) / 2, emojiSide, emojiSide);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(255, 200, 50));
                painter.drawEllipse(face);
                painter.setBrush(QColor(90, 60, 20));
                const int eye = std::max(2, emojiSide / 8);
                painter.drawEllipse(QRect(face.left() + emojiSide / 3 - eye / 2, face.top() + emojiSide / 3, eye, eye));
                painter.drawEllipse(
                    QRect(face.left() + 2 * emojiSide / 3 - eye / 2, face.top() + emojiSide / 3, eye, eye));
                painter.drawRect(QRect(face.left() + emojiSide / 3, face.top() + 2 * emojiSide / 3, emojiSide / 3,
                                       std::max(1, eye / 2)));
                chat.emoji.push_back(face);
            }
        }
        y += std::max(avatarSide, nameRow + bubbleHeight) + int(16 * unit);
    }
    return chat;
}

// How a review's picks fare on a chat: the share of each identity's ink they cover (selected
// regions only), the things they touch that must stay readable, and how many candidates wait.
struct Score {
    double worstAvatar = 1;
    double worstName = 1;
    double title = 1;  // 1 without a title
    bool titlePending = false;
    int touched = 0;  // messages, timestamps, emoji and photos under a selected region
    int pending = 0;
    int identities = 0;
    QStringList faults;  // one line per shortfall, for the test's message
    QStringList silent;  // identities neither covered nor offered: misses the review does not show
};

// The share of the ink in `box` for which `hidden(x, y)` holds. Ink: every pixel that differs
// visibly from the ground, the tone most common on the ring just outside the box (a round avatar's
// corners are ground; a name inside a bubble stands on the bubble's fill).
template <typename Hidden>
double inkShare(const QImage& image, const QRect& box, Hidden hidden) {
    if (box.isEmpty()) return 1;
    const QRect ring = box.adjusted(-1, -1, 1, 1) & image.rect();
    std::map<QRgb, int> tones;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        ++tones[image.pixel(x, ring.top())];
        ++tones[image.pixel(x, ring.bottom())];
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        ++tones[image.pixel(ring.left(), y)];
        ++tones[image.pixel(ring.right(), y)];
    }
    const QRgb ground = std::ranges::max_element(tones, {}, &std::pair<const QRgb, int>::second)->first;
    constexpr int visible = 8;
    int ink = 0, inside = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(ground)), std::abs(qGreen(p) - qGreen(ground)),
                          std::abs(qBlue(p) - qBlue(ground))}) <= visible)
                continue;
            ++ink;
            inside += hidden(x, y);
        }
    }
    return ink ? double(inside) / double(ink) : 1;
}

// The share of the ink in `box` that the covers hide.
inline double covered(const QImage& image, const QRect& box, const std::vector<QRect>& covers) {
    return inkShare(image, box, [&](int x, int y) {
        return std::ranges::any_of(covers, [&](const QRect& r) { return r.contains(x, y); });
    });
}

// The share of the ink in `box` that `output` shows changed from `image`, the same size.
inline double changed(const QImage& image, const QImage& output, const QRect& box) {
    return inkShare(image, box, [&](int x, int y) { return image.pixel(x, y) != output.pixel(x, y); });
}

inline Score score(const Chat& chat, const std::vector<ChatRegion>& regions) {
    Score s;
    std::vector<QRect> covers;
    std::vector<QRect> titleCovers;
    std::vector<QRect> offered;  // selected and pending
    for (const ChatRegion& region : regions) {
        s.pending += region.pending;
        if (region.kind == ChatIdentity::title) titleCovers.push_back(region.rect.toAlignedRect());
        if (region.selected) covers.push_back(region.rect.toAlignedRect());
        if (region.selected || region.pending) offered.push_back(region.rect.toAlignedRect());
    }
    const auto describe = [](const QRect& r) {
        return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // A miss is silent when no region offered holds most of its ink.
    const auto unshown = [&](const QString& what, const QRect& box) {
        if (covered(chat.image, box, offered) < 0.5) s.silent.append(what + QLatin1Char(' ') + describe(box));
    };
    for (const QRect& avatar : chat.avatars) {
        const double c = covered(chat.image, avatar, covers);
        s.worstAvatar = std::min(s.worstAvatar, c);
        if (c < 0.98) s.faults.append(QStringLiteral("avatar %1 covered %2").arg(describe(avatar)).arg(c, 0, 'f', 2));
        unshown(QStringLiteral("avatar"), avatar);
    }
    for (const Text& name : chat.names) {
        const double c = covered(chat.image, name.rect, covers);
        s.worstName = std::min(s.worstName, c);
        if (c < 0.98)
            s.faults.append(
                QStringLiteral("name %1 %2 covered %3").arg(name.text, describe(name.rect)).arg(c, 0, 'f', 2));
        unshown(QStringLiteral("name ") + name.text, name.rect);
    }
    if (chat.title) {
        s.title = covered(chat.image, chat.title->rect, covers);
        s.titlePending = covered(chat.image, chat.title->rect, titleCovers) >= 0.98 && s.title < 0.98;
        unshown(QStringLiteral("title ") + chat.title->text, chat.title->rect);
    }
    const auto touch = [&](const std::vector<QRect>& boxes, const char* what) {
        for (const QRect& box : boxes) {
            if (std::ranges::any_of(covers, [&](const QRect& r) { return r.intersects(box); })) {
                ++s.touched;
                s.faults.append(QStringLiteral("%1 %2 touched").arg(QLatin1String(what), describe(box)));
            }
        }
    };
    touch(chat.messages, "message");
    touch(chat.timestamps, "timestamp");
    touch(chat.emoji, "emoji");
    touch(chat.photos, "photo");
    s.identities = int(chat.avatars.size() + chat.names.size()) + (chat.title ? 1 : 0);
    return s;
}

}  // namespace ChatSet
