#pragma once

#include "support/ChatTestImages.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <optional>
#include <vector>

// Chat screenshots drawn with Noto Sans CJK, with the place of every avatar, sender name and
// message known: bubbles left and right with square avatars, a group chat with a title and round
// avatars, and a dark theme; at phone (1170 × 2532) and desktop (1920 × 1080) sizes, or taller for
// scrolling captures.
namespace ChatScreenshots {

enum class Layout { bubbles, group, dark };

struct Text {
    QString text;
    QRect rect;
};

struct Screenshot {
    QImage image;
    std::vector<QRect> avatars;
    std::vector<Text> names;
    std::vector<Text> messages;
    std::optional<Text> title;
};

inline const QStringList& senders() {
    static const QStringList list{QStringLiteral("林小雨"), QStringLiteral("Daniel Wong"), QStringLiteral("陈思远")};
    return list;
}

inline const QStringList& sentences() {
    static const QStringList list{QStringLiteral("明天下午三点开会"),   QStringLiteral("Sounds good to me"),
                                  QStringLiteral("我把文件发到群里了"), QStringLiteral("See you at the station"),
                                  QStringLiteral("周末一起去爬山吗"),   QStringLiteral("Thanks for the photos")};
    return list;
}

inline QFont font(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

inline Screenshot make(Layout layout, QSize size) {
    const bool phone = size.width() < 1500;
    const double unit = phone ? 3.0 : 1.0;  // a phone screenshot has three pixels per point
    const bool dark = layout == Layout::dark;
    const bool round = layout == Layout::group;
    const bool titled = layout != Layout::bubbles;
    const QColor page = dark ? QColor(25, 25, 25) : QColor(237, 237, 237);
    const QColor ink = dark ? QColor(230, 230, 230) : QColor(25, 25, 25);
    const QColor nameInk = dark ? QColor(150, 150, 150) : QColor(120, 120, 120);
    const QColor theirBubble = dark ? QColor(44, 44, 44) : Qt::white;
    const QColor ownBubble = dark ? QColor(60, 150, 80) : QColor(149, 236, 105);
    const QColor avatarColors[] = {QColor(70, 120, 200), QColor(210, 110, 60), QColor(90, 170, 120),
                                   QColor(150, 90, 190)};

    Screenshot shot;
    shot.image = ChatTestImages::filled(size.width(), size.height(), page);
    QPainter painter(&shot.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int avatar = int(40 * unit);
    const int margin = int(12 * unit);
    const int nameSize = int(12 * unit);
    const int messageSize = int(16 * unit);
    const int padding = int(10 * unit);
    // Below the status and title bar, where a chat's first message stands.
    int y = int(20 * unit);
    if (titled) {
        const QString title =
            layout == Layout::group ? QStringLiteral("周末徒步群(12)") : QStringLiteral("Project Falcon");
        painter.setFont(font(int(17 * unit), true));
        painter.setPen(ink);
        const QFontMetrics metrics(painter.font());
        const int w = metrics.horizontalAdvance(title);
        const QRect rect((size.width() - w) / 2, y, w, metrics.height());
        painter.drawText(rect, Qt::AlignCenter, title);
        shot.title = Text{title, rect};
    }
    y = int(100 * unit);
    int index = 0;
    while (true) {
        const bool own = index % 3 == 2;  // every third message is the user's own, on the right
        const int sender = own ? 3 : index % 3 == 0 ? (index / 3) % 3 : ((index / 3) + 1) % 3;
        const QString message = sentences()[index % sentences().size()];
        painter.setFont(font(messageSize));
        const QFontMetrics metrics(painter.font());
        const int textWidth = metrics.horizontalAdvance(message);
        const int bubbleHeight = metrics.height() + 2 * padding;
        const int nameHeight = own ? 0 : QFontMetrics(font(nameSize)).height() + int(4 * unit);
        const int rowHeight = std::max(avatar, nameHeight + bubbleHeight);
        if (y + rowHeight + margin > size.height()) break;
        const int avatarX = own ? size.width() - margin - avatar : margin;
        const QRect avatarRect(avatarX, y, avatar, avatar);
        // A picture, not a flat patch: a soft gradient without edges that could read as text.
        QLinearGradient shade(avatarRect.topLeft(), avatarRect.bottomRight());
        shade.setColorAt(0, avatarColors[sender].lighter(140));
        shade.setColorAt(1, avatarColors[sender]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        if (round)
            painter.drawEllipse(avatarRect);
        else
            painter.drawRoundedRect(avatarRect, 4 * unit, 4 * unit);
        shot.avatars.push_back(avatarRect);

        const int bubbleLeft =
            own ? avatarX - int(8 * unit) - textWidth - 2 * padding : avatarX + avatar + int(8 * unit);
        int bubbleTop = y;
        if (!own) {
            const QString name = senders()[sender];
            painter.setFont(font(nameSize));
            painter.setPen(nameInk);
            const QFontMetrics nameMetrics(painter.font());
            const QRect nameRect(bubbleLeft, y, nameMetrics.horizontalAdvance(name), nameMetrics.height());
            painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
            shot.names.push_back({name, nameRect});
            bubbleTop = y + nameHeight;
        }
        const QRect bubble(bubbleLeft, bubbleTop, textWidth + 2 * padding, bubbleHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(own ? ownBubble : theirBubble);
        painter.drawRoundedRect(bubble, 6 * unit, 6 * unit);
        painter.setFont(font(messageSize));
        painter.setPen(own && !dark ? QColor(25, 25, 25) : ink);
        const QRect textRect = bubble.adjusted(padding, padding, -padding, -padding);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, message);
        shot.messages.push_back({message, textRect});
        y += rowHeight + int(18 * unit);
        ++index;
    }
    return shot;
}

// What the recogniser read on a screenshot before and after its names were covered, spaces aside:
// the names it could not read even before, those it still reads after, the messages it read before
// and those of them it no longer reads.
struct Reading {
    QStringList namesNotReadBefore;
    QStringList namesStillRead;
    int messagesReadBefore = 0;
    QStringList messagesLost;
};

inline Reading compare(const Screenshot& shot, QString before, QString after) {
    const auto bare = [](QString text) { return text.remove(u' ').remove(u'\n'); };
    before = bare(before);
    after = bare(after);
    Reading reading;
    for (const Text& name : shot.names) {
        if (!before.contains(bare(name.text))) reading.namesNotReadBefore.append(name.text);
        if (after.contains(bare(name.text))) reading.namesStillRead.append(name.text);
    }
    for (const Text& message : shot.messages) {
        if (!before.contains(bare(message.text))) continue;
        ++reading.messagesReadBefore;
        if (!after.contains(bare(message.text))) reading.messagesLost.append(message.text);
    }
    return reading;
}

}  // namespace ChatScreenshots
