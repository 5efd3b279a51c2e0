/*
 * Checks a key combination held as a key code and a modifier mask: its two display texts, its Qt
 * forms for menus, what the recorder accepts, JSON and hashing. The mask bit 0x100 appears as ⌘ in
 * displayString, but as Ctrl in displayText and in the Qt forms. The combo helper fills the fields
 * directly, without the recorder's rules, so the tables can also hold combinations that from would
 * refuse.
 */
#include "Models/Settings/GlobalHotkeyCombo.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace {

GlobalHotkeyCombo combo(std::uint32_t key, std::uint32_t modifiers) { return GlobalHotkeyCombo{key, modifiers}; }

// Malformed text becomes an empty object, which lacks both members. A refused case therefore tests
// its member only if its literal is valid JSON.
std::optional<GlobalHotkeyCombo> parse(const char* json) {
    return GlobalHotkeyCombo::fromJson(QJsonDocument::fromJson(json).object());
}

}  // namespace

TEST(GlobalHotkeyComboTest, DisplayStringOrdersModifiersAndLabelsKeys) {
    // The two texts order the same bits differently. 0x1B00 is 0x1000 + 0x800 + 0x200 + 0x100: the
    // symbols put 0x100 last, as ⌘, while the words put it first, as Ctrl, and end with 0x1000 as
    // Super.
    const struct {
        std::uint32_t key, modifiers;
        const char* shown;
        const char* linux;
    } cases[] = {
        {35, 0x900, "⌥⌘P", "Ctrl+Alt+P"},
        {96, 0x1200, "⌃⇧F5", "Shift+Super+F5"},
        {0, 0x1B00, "⌃⌥⇧⌘A", "Ctrl+Alt+Shift+Super+A"},
        {18, 0x300, "⇧⌘1", "Ctrl+Shift+1"},
        {76, 0x100, "⌘Key(76)", "Ctrl+Key(76)"},
        {49, 0x800, "⌥Space", "Alt+Space"},
        {36, 0x100, "⌘↩", "Ctrl+Enter"},
        {122, 0, "F1", "F1"},
        {111, 0x4000, "F12", "F12"},  // unknown bits are carried, not shown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(combo(c.key, c.modifiers).displayString(), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_EQ(combo(c.key, c.modifiers).displayText(), QString::fromUtf8(c.linux)) << c.shown;
    }
}

TEST(GlobalHotkeyComboTest, KeyLabelsAndMenuEquivalents) {
    // Key codes follow no order: F1 is 122, F2 is 120 and F3 is 99. The menu characters do:
    // function keys count up from 0xF704, so F8 is 0xF704 + 7 = 0xF70B. Letters are lower case
    // here although their labels are capitals.
    const struct {
        std::uint32_t key;
        const char* label;
        char16_t menu;  // 0 = none
    } cases[] = {
        {0, "A", u'a'},       {46, "M", u'm'},      {22, "6", u'6'},     {23, "5", u'5'},     {24, "=", u'='},
        {27, "-", u'-'},      {39, "'", u'\''},     {42, "\\", u'\\'},   {50, "`", u'`'},     {36, "↩", u'\r'},
        {48, "⇥", u'\t'},     {49, "Space", u' '},  {51, "⌫", u'\b'},    {53, "Esc", 0x1B},   {117, "⌦", 0xF728},
        {123, "←", 0xF702},   {124, "→", 0xF703},   {125, "↓", 0xF701},  {126, "↑", 0xF700},  {122, "F1", 0xF704},
        {120, "F2", 0xF705},  {99, "F3", 0xF706},   {118, "F4", 0xF707}, {100, "F8", 0xF70B}, {109, "F10", 0xF70D},
        {103, "F11", 0xF70E}, {111, "F12", 0xF70F}, {10, "Key(10)", 0},  {76, "Key(76)", 0},  {105, "Key(105)", 0},
        {55, "Key(55)", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalHotkeyCombo::keyLabel(c.key), QString::fromUtf8(c.label)) << c.key;
        const QString menu = combo(c.key, 0x100).menuKeyEquivalent();
        // A key without a menu character gives an empty string; Qt treats null and empty strings
        // as equal, so either passes.
        EXPECT_EQ(menu, c.menu ? QString(QChar(c.menu)) : QString()) << c.key;
    }
}

TEST(GlobalHotkeyComboTest, MenuShortcutUsesQtModifiers) {
    // 0x900 is 0x800 for Alt plus 0x100 for Control; 0x1200 below is 0x1000 for Meta plus 0x200
    // for Shift.
    EXPECT_EQ(combo(35, 0x900).menuModifierMask(), Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(combo(0, 0x1200).menuModifierMask(), Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(combo(35, 0x900).keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    EXPECT_EQ(combo(96, 0x100).keySequence(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(combo(126, 0x800).keySequence(), QKeySequence(Qt::ALT | Qt::Key_Up));
    // Key 76 can be recorded, as the next test shows, yet it has no Qt key sequence, so callers
    // must expect an empty one.
    EXPECT_TRUE(combo(76, 0x100).keySequence().isEmpty());
}

TEST(GlobalHotkeyComboTest, RecorderAcceptsOnlyGlobalCombinations) {
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier;
    // A mask of nullopt means refused, while 0 is a valid result for a bare function key. A letter
    // needs Ctrl, Alt or Meta, and Shift does not count as one of them.
    const struct {
        std::uint32_t key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::uint32_t> mask;
    } cases[] = {
        {0, Qt::NoModifier, std::nullopt},  // bare letter
        {0, shift, std::nullopt},           // shift alone
        {0, ctrl | shift, 0x300},
        {35, ctrl | alt, 0x900},
        {0, meta, 0x1000},
        {76, ctrl, 0x100},                      // keypad Enter is still a key
        {122, shift, 0x200},                    // ⇧F1
        {111, Qt::NoModifier, 0},               // bare F12
        {0, ctrl | Qt::KeypadModifier, 0x100},  // keypad flag dropped
    };
    for (const auto& c : cases) {
        const auto result = GlobalHotkeyCombo::from(c.key, c.modifiers);
        // Stops the test on a mismatch, so c.mask holds a value whenever result does and can be
        // dereferenced below.
        ASSERT_EQ(result.has_value(), c.mask.has_value()) << c.key;
        if (result) {
            EXPECT_EQ(*result, combo(c.key, *c.mask)) << c.key;
        }
    }
    // These codes are refused even with Ctrl and Alt held, a pair that is enough for a letter.
    for (std::uint32_t modifierKey = 54; modifierKey <= 63; ++modifierKey) {
        EXPECT_FALSE(GlobalHotkeyCombo::from(modifierKey, ctrl | alt).has_value()) << modifierKey;
    }
}

TEST(GlobalHotkeyComboTest, JsonRequiresBothUnsignedMembers) {
    // 2304 is 0x900 and 768 is 0x300. Member order does not matter and unknown members are
    // ignored.
    EXPECT_EQ(parse(R"({"keyCode": 35, "carbonModifiers": 2304})"), combo(35, 0x900));
    EXPECT_EQ(parse(R"({"carbonModifiers": 768, "keyCode": 18, "extra": true})"), combo(18, 0x300));
    // Each literal breaks one rule: a missing member, a string, a negative number, a fraction,
    // 4294967296, which is one more than 32 bits can hold, and a boolean.
    for (const char* bad :
         {R"({"keyCode": 35})", R"({"carbonModifiers": 2304})", R"({"keyCode": "35", "carbonModifiers": 2304})",
          R"({"keyCode": -1, "carbonModifiers": 0})", R"({"keyCode": 1.5, "carbonModifiers": 0})",
          R"({"keyCode": 4294967296, "carbonModifiers": 0})", R"({"keyCode": true, "carbonModifiers": 0})"}) {
        EXPECT_FALSE(parse(bad).has_value()) << bad;
    }
    const QJsonObject written = combo(18, 0x300).toJson();
    EXPECT_EQ(GlobalHotkeyCombo::fromJson(written), combo(18, 0x300));
    // QJsonObject sorts its members by key, so carbonModifiers comes first whatever the order of
    // insertion.
    EXPECT_EQ(QJsonDocument(written).toJson(QJsonDocument::Compact),
              QByteArray(R"({"carbonModifiers":768,"keyCode":18})"));
}

TEST(GlobalHotkeyComboTest, HashableByBothFields) {
    // Only the repeated entry collapses. Swapping the two numbers or changing just the mask gives
    // a different combination, so four entries leave three.
    const QSet<GlobalHotkeyCombo> set{combo(18, 0x300), combo(18, 0x300), combo(0x300, 18), combo(18, 0x100)};
    EXPECT_EQ(set.size(), 3);
}
