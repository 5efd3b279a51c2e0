/*
 * Replaces modifier symbols with key names joined by plus signs. The text is scanned once: a run
 * of symbols is gathered into flags and written out with the one character that follows, and the
 * rest is copied as it stands.
 */
#include "Models/ShortcutText.h"

#include <QStringList>

namespace ShortcutText {
namespace {

bool isModifier(QChar c) { return c == u'⌘' || c == u'⌥' || c == u'⌃' || c == u'⇧'; }

QString keyName(QChar c) {
    switch (c.unicode()) {
    case 0x232B: return QStringLiteral("Backspace");  // ⌫
    case 0x2326: return QStringLiteral("Delete");     // ⌦
    case 0x21A9: return QStringLiteral("Enter");      // ↩
    case 0x238B: return QStringLiteral("Esc");        // ⎋
    case 0x21E5: return QStringLiteral("Tab");        // ⇥
    case 0x2190: return QStringLiteral("Left");
    case 0x2192: return QStringLiteral("Right");
    case 0x2191: return QStringLiteral("Up");
    case 0x2193: return QStringLiteral("Down");
    default: return QString(c).toUpper();
    }
}

}  // namespace

QString forDisplay(const QString& text) {
    // Key symbols are only renamed after a modifier, so a lone "↩" or "↑" stays a symbol.
    if (!std::any_of(text.begin(), text.end(), isModifier)) return text;
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isModifier(text[i])) {
            result += text[i++];
            continue;
        }
        // Flags drop the order and any repeats of the symbols; the names come out in one fixed
        // order, so "⇧⌘Z" and "⌘⇧Z" both give "Ctrl+Shift+Z".
        bool command = false, option = false, control = false, shift = false;
        while (i < text.size() && isModifier(text[i])) {
            const QChar m = text[i++];
            command |= m == u'⌘';
            option |= m == u'⌥';
            control |= m == u'⌃';
            shift |= m == u'⇧';
        }
        QStringList parts;
        if (command) parts << QStringLiteral("Ctrl");
        if (option) parts << QStringLiteral("Alt");
        if (shift) parts << QStringLiteral("Shift");
        if (control) parts << QStringLiteral("Super");
        // A hint like "⌘ 拖动" names a modifier alone.
        if (i < text.size() && !text[i].isSpace()) parts << keyName(text[i++]);
        // Only one character was taken as the key. For "⌃F5" this adds "Super+F" and the outer
        // loop copies the "5".
        result += parts.join(u'+');
    }
    return result;
}

}  // namespace ShortcutText
