// The settings file reader and its in-place edits: any bytes are either refused or read, and an
// edit of one key leaves every other member's bytes and order as they were.
#include "FuzzInput.h"
#include "Platform/Settings/SettingsDocument.h"

#include <QList>
#include <QPair>

namespace {

using Members = QList<QPair<QString, QByteArray>>;

// Values are kept as their raw bytes, so comparing two lists checks order and exact spelling.
// Refused text traps: call this only for text that scan accepted or for the result of an edit,
// which must stay readable.
Members membersOf(const QByteArray& text) {
    const auto layout = SettingsDocument::scan(text);
    if (!layout) __builtin_trap();
    Members members;
    for (const auto& member : layout->members) {
        members.append({member.key, text.mid(member.valueStart, member.valueEnd - member.valueStart)});
    }
    return members;
}

// Drops every member with the key, duplicates too; the list is a copy, so the caller's stays
// whole.
Members without(Members members, const QString& key) {
    members.removeIf([&](const auto& member) { return member.first == key; });
    return members;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input(data, size);
    const QByteArray text = input.all().toByteArray();
    if (!SettingsDocument::scan(text)) return 0;
    const Members members = membersOf(text);
    for (const auto& member : members) (void)SettingsDocument::decode(member.second);

    const QString added = QStringLiteral("korvane.fuzz");
    const QByteArray value = SettingsDocument::encode(true);
    const Members withAdded = membersOf(SettingsDocument::withMember(text, added, value));
    // The input may already hold this key, so it is taken out of both sides before they are
    // compared.
    if (without(withAdded, added) != without(members, added)) __builtin_trap();
    for (const auto& member : withAdded) {
        if (member.first == added && SettingsDocument::decode(member.second) != QVariant(true)) __builtin_trap();
    }

    if (members.isEmpty()) return 0;
    const QString key = members.first().first;
    // No value means removal, and of all duplicates: a=1, b=2, a=3 without a must leave just b=2.
    const Members removed = membersOf(SettingsDocument::withMember(text, key, std::nullopt));
    if (removed != without(members, key)) __builtin_trap();
    const Members replaced = membersOf(SettingsDocument::withMember(text, key, QByteArray("0")));
    if (without(replaced, key) != without(members, key)) __builtin_trap();
    // Where the key was there more than once, each one left must now read 0.
    for (const auto& member : replaced) {
        if (member.first == key && member.second != "0") __builtin_trap();
    }
    return 0;
}
