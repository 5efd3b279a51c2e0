/*
 * Translates a stored hotkey, a key code with a modifier mask, into the forms other code needs:
 * label text, a menu character, a Qt key sequence and JSON. Key codes are looked up in two
 * constant tables, one for the function keys and one for the rest. A pressed key enters through
 * from, which decides whether it may be a hotkey at all. The way to a QKeySequence goes through
 * the menu character, so a code without one has no sequence.
 */
#include "Models/Settings/GlobalHotkeyCombo.h"

#include "Models/JsonNumbers.h"
#include "Models/ShortcutText.h"

#include <QKeyCombination>

#include <algorithm>
#include <array>

namespace {

// One key outside F1 … F12. The label is for showing, while menuCharacter is also what qtKey
// translates, so a new special character needs a case there too.
struct KeyRow {
    std::uint32_t keyCode;
    const char* label;       // UTF-8
    char16_t menuCharacter;  // 0: no menu key equivalent
};

// Function keys in order F1 … F12; their menu characters run from U+F704 upwards.
constexpr std::array<std::uint32_t, 12> functionKeyCodes{122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};

// Letters use their lower-case letter as menu character; digits and punctuation themselves.
constexpr KeyRow keyRows[]{
    {0, "A", u'a'},        {1, "S", u's'},        {2, "D", u'd'},        {3, "F", u'f'},        {4, "H", u'h'},
    {5, "G", u'g'},        {6, "Z", u'z'},        {7, "X", u'x'},        {8, "C", u'c'},        {9, "V", u'v'},
    {11, "B", u'b'},       {12, "Q", u'q'},       {13, "W", u'w'},       {14, "E", u'e'},       {15, "R", u'r'},
    {16, "Y", u'y'},       {17, "T", u't'},       {31, "O", u'o'},       {32, "U", u'u'},       {34, "I", u'i'},
    {35, "P", u'p'},       {37, "L", u'l'},       {38, "J", u'j'},       {40, "K", u'k'},       {45, "N", u'n'},
    {46, "M", u'm'},       {18, "1", u'1'},       {19, "2", u'2'},       {20, "3", u'3'},       {21, "4", u'4'},
    {22, "6", u'6'},       {23, "5", u'5'},       {24, "=", u'='},       {25, "9", u'9'},       {26, "7", u'7'},
    {27, "-", u'-'},       {28, "8", u'8'},       {29, "0", u'0'},       {30, "]", u']'},       {33, "[", u'['},
    {39, "'", u'\''},      {41, ";", u';'},       {42, "\\", u'\\'},     {43, ",", u','},       {44, "/", u'/'},
    {47, ".", u'.'},       {50, "`", u'`'},       {36, "↩", u'\r'},      {48, "⇥", u'\t'},      {49, "Space", u' '},
    {51, "⌫", u'\b'},      {53, "Esc", u'\x1b'},  {117, "⌦", u'\uF728'}, {123, "←", u'\uF702'}, {124, "→", u'\uF703'},
    {125, "↓", u'\uF701'}, {126, "↑", u'\uF700'},
};

// The position in the table is the key's number less one, so the order of the codes matters: code
// 96 stands at index 4 and is F5.
std::optional<std::size_t> functionKeyIndex(std::uint32_t keyCode) {
    const auto it = std::find(functionKeyCodes.begin(), functionKeyCodes.end(), keyCode);
    if (it == functionKeyCodes.end()) return std::nullopt;
    return static_cast<std::size_t>(it - functionKeyCodes.begin());
}

// Null for a code not in the table, function keys included, which is why callers try
// functionKeyIndex first.
const KeyRow* row(std::uint32_t keyCode) {
    const auto it =
        std::find_if(std::begin(keyRows), std::end(keyRows), [&](const KeyRow& r) { return r.keyCode == keyCode; });
    return it == std::end(keyRows) ? nullptr : it;
}

// Menu characters of the special keys as Qt keys; printable ASCII maps to its upper-case code.
Qt::Key qtKey(char16_t menuCharacter) {
    switch (menuCharacter) {
    case u'\r': return Qt::Key_Return;
    case u'\t': return Qt::Key_Tab;
    case u' ': return Qt::Key_Space;
    case u'\b': return Qt::Key_Backspace;
    case u'\x1b': return Qt::Key_Escape;
    case u'\uF728': return Qt::Key_Delete;
    case u'\uF700': return Qt::Key_Up;
    case u'\uF701': return Qt::Key_Down;
    case u'\uF702': return Qt::Key_Left;
    case u'\uF703': return Qt::Key_Right;
    default: break;
    }
    // Qt numbers its function keys consecutively, so the offset carries over: U+F708 is 4 past
    // U+F704 and gives Key_F5.
    if (menuCharacter >= 0xF704 && menuCharacter <= 0xF70F) return Qt::Key(Qt::Key_F1 + (menuCharacter - 0xF704));
    // Qt's codes for letters are the capitals, so 'a' becomes 'A', which is Key_A; digits and
    // punctuation have no upper case and pass unchanged.
    return Qt::Key(QChar(menuCharacter).toUpper().unicode());
}

}  // namespace

// Code 96 gives "F5", code 4 gives "H", and a code in neither table still gets a readable name,
// such as "Key(200)" for 200.
QString GlobalHotkeyCombo::keyLabel(std::uint32_t keyCode) {
    if (const auto index = functionKeyIndex(keyCode)) return QStringLiteral("F%1").arg(*index + 1);
    if (const KeyRow* r = row(keyCode)) return QString::fromUtf8(r->label);
    return QStringLiteral("Key(%1)").arg(keyCode);
}

bool GlobalHotkeyCombo::isFunctionKey(std::uint32_t keyCode) { return functionKeyIndex(keyCode).has_value(); }

QString GlobalHotkeyCombo::displayString() const {
    QString text;
    // The symbols come in a fixed order whatever the mask, so command and shift with code 0 read
    // "⇧⌘A".
    if (carbonModifiers & controlMask) text += u'⌃';
    if (carbonModifiers & optionMask) text += u'⌥';
    if (carbonModifiers & shiftMask) text += u'⇧';
    if (carbonModifiers & commandMask) text += u'⌘';
    return text + keyLabel(keyCode);
}

QString GlobalHotkeyCombo::displayText() const { return ShortcutText::forDisplay(displayString()); }

QString GlobalHotkeyCombo::menuKeyEquivalent() const {
    // The index is added to the first function character: F5, index 4, gives U+F708, the range
    // that qtKey reads back.
    if (const auto index = functionKeyIndex(keyCode)) return QString(QChar(char16_t(0xF704 + *index)));
    if (const KeyRow* r = row(keyCode)) return QString(QChar(r->menuCharacter));
    return {};
}

// Command becomes Qt's Control and control becomes Meta, the pairing Qt uses on macOS.
// carbonModifiersFrom is the exact reverse; change both together, or a recorded combination would
// come back with other modifiers.
Qt::KeyboardModifiers GlobalHotkeyCombo::menuModifierMask() const {
    Qt::KeyboardModifiers modifiers;
    if (carbonModifiers & commandMask) modifiers |= Qt::ControlModifier;
    if (carbonModifiers & shiftMask) modifiers |= Qt::ShiftModifier;
    if (carbonModifiers & optionMask) modifiers |= Qt::AltModifier;
    if (carbonModifiers & controlMask) modifiers |= Qt::MetaModifier;
    return modifiers;
}

QKeySequence GlobalHotkeyCombo::keySequence() const {
    const QString equivalent = menuKeyEquivalent();
    // An unknown key has no character to take from the front, so it yields an empty sequence.
    if (equivalent.isEmpty()) return {};
    return QKeySequence(QKeyCombination(menuModifierMask(), qtKey(equivalent.front().unicode())));
}

// Modifiers outside these four, such as the keypad flag, are dropped and do not make two
// combinations differ.
std::uint32_t GlobalHotkeyCombo::carbonModifiersFrom(Qt::KeyboardModifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers & Qt::ControlModifier) mask |= commandMask;
    if (modifiers & Qt::ShiftModifier) mask |= shiftMask;
    if (modifiers & Qt::AltModifier) mask |= optionMask;
    if (modifiers & Qt::MetaModifier) mask |= controlMask;
    return mask;
}

std::optional<GlobalHotkeyCombo> GlobalHotkeyCombo::from(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) {
    // 54–63: the command, shift, caps lock, option, control and function keys themselves.
    if (keyCode >= 54 && keyCode <= 63) return std::nullopt;
    const std::uint32_t mask = carbonModifiersFrom(modifiers);
    // Shift alone is not enough, since shift with a letter is ordinary typing: shift with A is
    // refused, command with A accepted. A function key types nothing and may stand with no
    // modifier.
    if (isFunctionKey(keyCode) || (mask & (commandMask | optionMask | controlMask)) != 0) {
        return GlobalHotkeyCombo{keyCode, mask};
    }
    return std::nullopt;
}

QJsonObject GlobalHotkeyCombo::toJson() const {
    // QJsonValue has no unsigned constructor; qint64 holds every 32-bit value without a change of
    // sign.
    return QJsonObject{{QStringLiteral("keyCode"), qint64(keyCode)},
                       {QStringLiteral("carbonModifiers"), qint64(carbonModifiers)}};
}

std::optional<GlobalHotkeyCombo> GlobalHotkeyCombo::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto key = JsonNumbers::toUInt32(object.value(QStringLiteral("keyCode")));
    const auto modifiers = JsonNumbers::toUInt32(object.value(QStringLiteral("carbonModifiers")));
    // Both numbers are required, so a record with only one usable field gives no combination
    // rather than one filled with a default.
    if (!key || !modifiers) return std::nullopt;
    return GlobalHotkeyCombo{*key, *modifiers};
}
