#pragma once

#include "support/ChatSet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

// Chat windows drawn by a real toolkit (Tk, through tests/support/tk_chat.py) on the X display in
// DISPLAY, grabbed from the screen, with their truth from the toolkit's own geometry: the second
// chat set beside the generated one (ChatSet.h), scored the same way. The display must be at least
// 1170 × 2532 for the phone layout, without a window manager (the window stands at 0,0).
namespace ToolkitChats {

struct Spec {
    const char* layout;  // desktop-one, desktop-group, phone-group
    const char* theme;   // light, dark
    const char* shape;   // round, square, rounded
    int variant;
    const char* smoothing;  // grey, rgb
    const char* hinting;    // slight, full
    // What the review still leaves short on this image, or null: the test reports it instead of
    // failing, and fails once it is mended so that the note goes.
    const char* shortOf = nullptr;
    // A miss the review does not even offer on this image, or null: reported the same way.
    const char* unshown = nullptr;
};

inline std::string nameOf(const Spec& s) {
    return std::string(s.layout) + " " + s.theme + " " + s.shape + " " + std::to_string(s.variant) + " " + s.smoothing +
           " " + s.hinting;
}

// The rules were tuned on these.
inline const std::vector<Spec>& tuned() {
    static const std::vector<Spec> all{
        {"desktop-group", "light", "round", 0, "grey", "slight"},
        {"desktop-group", "dark", "square", 1, "rgb", "full"},
        {"phone-group", "light", "rounded", 2, "grey", "slight"},
        {"desktop-one", "light", "rounded", 3, "rgb", "slight"},
        {"phone-group", "dark", "round", 4, "rgb", "full"},
        {"desktop-one", "dark", "square", 5, "grey", "full"},
        // A dark desktop group chat under the title 「前端技术交流 (236)」, timestamps centred below it.
        {"desktop-group", "dark", "round", 12, "grey", "slight"},
        // A dark phone group chat whose senders' avatars hold their initials (「夏」, 「张」) beside
        // their names.
        {"phone-group", "dark", "rounded", 18, "grey", "full"},
    };
    return all;
}

// Held out while tuning: measured only.
inline const std::vector<Spec>& heldOut() {
    static const std::vector<Spec> all{
        {"desktop-group", "light", "rounded", 6, "rgb", "slight"},
        {"desktop-one", "light", "round", 7, "grey", "full"},
        {"phone-group", "light", "square", 8, "rgb", "slight"},
        {"phone-group", "dark", "rounded", 9, "grey", "full"},
        {"desktop-group", "dark", "round", 10, "grey", "slight"},
        {"desktop-one", "dark", "rounded", 11, "rgb", "full"},
    };
    return all;
}

inline QRect rectOf(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    return {a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()};
}

inline std::vector<QRect> rectsOf(const QJsonValue& value) {
    std::vector<QRect> rects;
    for (const QJsonValue& v : value.toArray()) rects.push_back(rectOf(v));
    return rects;
}

inline ChatSet::Text textOf(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    return {o.value(QStringLiteral("text")).toString(), rectOf(o.value(QStringLiteral("rect")))};
}

// Draws and grabs one chat; nothing when the toolkit could not draw it.
inline std::optional<ChatSet::Chat> make(const Spec& s, const QTemporaryDir& scratch) {
    const QString png = scratch.filePath(QStringLiteral("chat.png"));
    const QString truth = scratch.filePath(QStringLiteral("chat.json"));
    QFile::remove(png);
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KORVANE_SOURCE_DIR "/tests/support/tk_chat.py"), QString::fromLatin1(s.layout),
                   QString::fromLatin1(s.theme), QString::fromLatin1(s.shape), QString::number(s.variant),
                   QString::fromLatin1(s.smoothing), QString::fromLatin1(s.hinting), png, truth});
    if (!process.waitForFinished(300000) || process.exitCode() != 0) return std::nullopt;
    QFile file(truth);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    ChatSet::Chat chat;
    chat.image = QImage(png).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (chat.image.isNull()) return std::nullopt;
    chat.avatars = rectsOf(o.value(QStringLiteral("avatars")));
    for (const QJsonValue& v : o.value(QStringLiteral("names")).toArray()) chat.names.push_back(textOf(v));
    if (o.value(QStringLiteral("title")).isObject()) chat.title = textOf(o.value(QStringLiteral("title")));
    chat.messages = rectsOf(o.value(QStringLiteral("messages")));
    chat.timestamps = rectsOf(o.value(QStringLiteral("timestamps")));
    chat.photos = rectsOf(o.value(QStringLiteral("photos")));
    chat.emoji = rectsOf(o.value(QStringLiteral("emoji")));
    return chat;
}

}  // namespace ToolkitChats
