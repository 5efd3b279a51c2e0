#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The text of the settings file: one JSON object whose members are edited in place, so that every
// member not being changed keeps its bytes (another version's keys, a user's edit, plain JSON).
// Values Korvane writes carry their type ({"type": "int", "value": "3"}), because reading rules
// depend on it; a value not in that form is read by its plain JSON kind.
namespace SettingsDocument {

struct Member {
    QString key;
    qsizetype start = 0;  // the opening quote of the key
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;  // one past the value
};

struct Layout {
    QList<Member> members;  // in file order; a repeated key appears more than once
    qsizetype open = 0;     // the opening brace of the object
    qsizetype close = 0;    // its closing brace
};

// The members of a well-formed JSON object (a leading UTF-8 byte order mark is allowed); nothing
// for anything else, blank text included.
std::optional<Layout> scan(const QByteArray& text);

// The text with `key` set to the JSON `value` (every occurrence), or added after the last member;
// without a value the key's members are taken out. Every other byte stays.
QByteArray withMember(const QByteArray& text, const QString& key, const std::optional<QByteArray>& value);

// The file of a store holding nothing.
QByteArray emptyText();

// A value in its typed form (compact JSON); null, invalid and unknown kinds are stored as text.
QByteArray encode(const QVariant& value);

// A member's value: its typed form when it is exactly one, otherwise the plain JSON value
// (numbers as integers or doubles, texts, Booleans, lists, maps; null as a null pointer).
QVariant decode(QByteArrayView value);

}  // namespace SettingsDocument
