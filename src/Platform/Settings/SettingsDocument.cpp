/*
 * Edits a JSON object as raw bytes and converts single values between QVariant and JSON. Qt's
 * parser first decides whether the text is well formed; a small cursor then walks the same bytes
 * to find where each member begins and ends, which the parser does not report. Edits cut and
 * splice at those offsets, so a layout fits only the exact text it was scanned from and has to be
 * taken again after a change. Encoding wraps a value with its type, and decoding tries that
 * wrapped form before falling back to plain JSON. No state is kept between calls.
 */
#include "Platform/Settings/SettingsDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace SettingsDocument {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A cursor over text the JSON parser has already accepted; every step still checks its bounds.
struct Cursor {
    // Held by reference, so the text must outlive the cursor and stay unchanged while it moves.
    const QByteArray& text;
    qsizetype at = 0;

    bool atEnd() const { return at >= text.size(); }
    // The '\0' at the end matches no quote, brace, colon or comma, so callers can compare without
    // a bounds check of their own.
    char peek() const { return atEnd() ? '\0' : text[at]; }
    void skipSpace() {
        while (!atEnd() && isSpace(text[at])) ++at;
    }
    // Expects the cursor on the opening quote and leaves it one past the closing one; without an
    // opening quote it does not move.
    bool skipString() {
        if (peek() != '"') return false;
        for (++at; !atEnd(); ++at) {
            if (text[at] == '\\') {
                ++at;
            } else if (text[at] == '"') {
                ++at;
                return true;
            }
        }
        return false;
    }
    bool skipValue() {
        const char first = peek();
        if (first == '"') return skipString();
        if (first == '{' || first == '[') {
            int depth = 0;
            // One depth counter serves both braces and brackets, as the parser has already checked
            // that they pair up. For [1,{"a":2}] it goes 1, 2, 1, 0 and stops just past the last
            // bracket.
            while (!atEnd()) {
                const char c = text[at];
                // Strings are skipped whole, so that a brace inside one, as in {"a":"}"}, is not
                // counted.
                if (c == '"') {
                    if (!skipString()) return false;
                    continue;
                }
                ++at;
                if (c == '{' || c == '[') ++depth;
                if ((c == '}' || c == ']') && --depth == 0) return true;
            }
            return false;
        }
        // Numbers, true, false and null have no closing mark; they run up to white space, a comma
        // or a closing bracket.
        const qsizetype start = at;
        while (!atEnd() && !isSpace(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
        return at > start;
    }
};

std::optional<QJsonValue> parseValue(QByteArrayView text) {
    // QJsonDocument holds only an object or an array at its root, so a bare 3 is parsed as [3] and
    // taken out again. The size check rejects blank text (no element) and "1,2" (two).
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

QByteArray keyText(const QString& key) {
    // Lets Qt do the quoting and escaping by writing a one-element array, then drops its brackets:
    // the key a"b becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QJsonValue typedJson(const QVariant& value);

QJsonObject tagged(const char* type, const QJsonValue& value) {
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("value"), value}};
}

QJsonValue typedJson(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return tagged("bool", value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    // Integers travel as decimal text, so their digits do not depend on how a JSON number is held.
    // All widths read back as qlonglong.
    case QMetaType::ULong: return tagged("int", QString::number(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return tagged("double", value.toDouble());
    case QMetaType::QByteArray: return tagged("bytes", QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        // Items are tagged one by one, so a nested list or map keeps its types at every depth.
        for (const QVariant& item : value.toList()) array.append(typedJson(item));
        return tagged("list", array);
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), typedJson(it.value()));
        return tagged("map", object);
    }
    default: return tagged("string", value.toString());
    }
}

// Exactly what typedJson writes, or nothing.
std::optional<QVariant> typedValue(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue type = object.value(QStringLiteral("type"));
    const QJsonValue value = object.value(QStringLiteral("value"));
    // Exactly two members are required; an object with a third one is left to be read as plain
    // JSON.
    if (object.size() != 2 || !type.isString() || value.isUndefined()) return std::nullopt;
    const QString name = type.toString();
    if (name == u"bool" && value.isBool()) return value.toBool();
    if (name == u"int" && value.isString()) {
        bool ok = false;
        const qlonglong number = value.toString().toLongLong(&ok);
        if (ok) return number;
        return std::nullopt;
    }
    if (name == u"double" && value.isDouble()) return value.toDouble();
    if (name == u"string" && value.isString()) return value.toString();
    if (name == u"bytes" && value.isString()) {
        auto decoded =
            QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) return *decoded;
        return std::nullopt;
    }
    if (name == u"list" && value.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : value.toArray()) {
            auto decoded = typedValue(item);
            // One item that is not in typed form rejects the whole list, and decode then reads the
            // outermost value as plain JSON.
            if (!decoded) return std::nullopt;
            list.append(*decoded);
        }
        // A list of texts reads back as the text list it was written from (the language list).
        const bool texts = !list.isEmpty() && std::ranges::all_of(list, [](const QVariant& item) {
            return item.typeId() == QMetaType::QString;
        });
        // An empty list holds nothing to tell its kind by, so it stays a QVariantList even if a
        // text list was written.
        if (texts) return QVariant(list).toStringList();
        return list;
    }
    if (name == u"map" && value.isObject()) {
        QVariantMap map;
        const QJsonObject items = value.toObject();
        for (auto it = items.begin(); it != items.end(); ++it) {
            auto decoded = typedValue(it.value());
            if (!decoded) return std::nullopt;
            map.insert(it.key(), *decoded);
        }
        return map;
    }
    return std::nullopt;
}

// Removes one member together with the comma that joins it to its neighbour.
QByteArray withoutMember(const QByteArray& text, const Layout& layout, qsizetype index) {
    const Member& member = layout.members[index];
    // Cuts up to the next key, taking the comma after it: {"a":1, "b":2} without a becomes
    // {"b":2}.
    if (index + 1 < layout.members.size()) return text.left(member.start) + text.mid(layout.members[index + 1].start);
    // The last member goes with the comma before it, since JSON allows no trailing comma.
    if (index > 0) return text.left(layout.members[index - 1].valueEnd) + text.mid(member.valueEnd);
    return text.left(layout.open + 1) + '\n' + text.mid(layout.close);
}

QByteArray indentBefore(const QByteArray& text, qsizetype position) {
    const qsizetype lineStart = text.lastIndexOf('\n', position - 1) + 1;
    const QByteArray indent = text.mid(lineStart, position - lineStart);
    // If anything but blanks precedes the key on its line, as in {"a":1}, there is no indent to
    // copy and four spaces are used.
    const bool blank = !indent.isEmpty() && std::ranges::all_of(indent, [](char c) { return c == ' ' || c == '\t'; });
    return blank ? indent : QByteArrayLiteral("    ");
}

}  // namespace

std::optional<Layout> scan(const QByteArray& text) {
    QJsonParseError error{};
    if (!QJsonDocument::fromJson(text, &error).isObject() || error.error != QJsonParseError::NoError)
        return std::nullopt;

    Cursor cursor{text};
    // Skips the byte order mark but counts it, so offsets refer to the full text.
    if (text.startsWith("\xEF\xBB\xBF")) cursor.at = 3;
    cursor.skipSpace();
    if (cursor.peek() != '{') return std::nullopt;
    Layout layout;
    layout.open = cursor.at++;
    cursor.skipSpace();
    if (cursor.peek() == '}') {
        layout.close = cursor.at;
        return layout;
    }
    while (true) {
        cursor.skipSpace();
        Member member;
        member.start = cursor.at;
        if (!cursor.skipString()) return std::nullopt;
        // Decoded by the parser, so a key spelled with escapes still compares equal to its plain
        // spelling.
        const auto key = parseValue(QByteArrayView(text).sliced(member.start, cursor.at - member.start));
        if (!key || !key->isString()) return std::nullopt;
        member.key = key->toString();
        cursor.skipSpace();
        if (cursor.peek() != ':') return std::nullopt;
        ++cursor.at;
        cursor.skipSpace();
        member.valueStart = cursor.at;
        if (!cursor.skipValue()) return std::nullopt;
        member.valueEnd = cursor.at;
        layout.members.append(member);
        cursor.skipSpace();
        if (cursor.peek() == '}') {
            layout.close = cursor.at;
            return layout;
        }
        if (cursor.peek() != ',') return std::nullopt;
        ++cursor.at;
    }
}

QByteArray withMember(const QByteArray& text, const QString& key, const std::optional<QByteArray>& value) {
    // Unusable text is replaced by an empty object, so the scans below start from text that has a
    // layout. The new value itself is not checked: the caller must pass valid JSON.
    QByteArray result = scan(text) ? text : emptyText();
    const auto indexOf = [&](const Layout& layout) {
        for (qsizetype i = layout.members.size() - 1; i >= 0; --i) {
            if (layout.members[i].key == key) return i;
        }
        return qsizetype(-1);
    };
    if (!value) {
        // Each cut shifts the offsets after it, so the text is scanned again before the next; a
        // key present twice takes two rounds.
        for (auto layout = scan(result); layout && indexOf(*layout) >= 0; layout = scan(result)) {
            result = withoutMember(result, *layout, indexOf(*layout));
        }
        return result;
    }
    const Layout layout = *scan(result);
    bool replaced = false;
    // Goes from back to front, so a value of another length does not move the offsets still to be
    // used: in {"k":1,"k":22} offset 11 is replaced before offset 5.
    for (qsizetype i = layout.members.size() - 1; i >= 0; --i) {
        const Member& member = layout.members[i];
        if (member.key != key) continue;
        result.replace(member.valueStart, member.valueEnd - member.valueStart, *value);
        replaced = true;
    }
    if (replaced) return result;
    const QByteArray entry = keyText(key) + ": " + *value;
    if (layout.members.isEmpty())
        return result.left(layout.open + 1) + "\n    " + entry + '\n' + result.mid(layout.close);
    const Member& last = layout.members.back();
    // Inserted right after the last value, so the white space before the closing brace stays where
    // it was.
    return result.left(last.valueEnd) + ",\n" + indentBefore(result, last.start) + entry + result.mid(last.valueEnd);
}

QByteArray emptyText() { return QByteArrayLiteral("{\n}\n"); }

QByteArray encode(const QVariant& value) {
    return QJsonDocument(typedJson(value).toObject()).toJson(QJsonDocument::Compact);
}

QVariant decode(QByteArrayView value) {
    const auto json = parseValue(value);
    if (!json) return {};
    // {"type":"int","value":"3"} gives the integer 3, while the same object with a bare 3 is not
    // in typed form and comes back as a map.
    if (auto typed = typedValue(*json)) return *typed;
    return json->toVariant();
}

}  // namespace SettingsDocument
