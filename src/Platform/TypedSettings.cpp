/*
 * Gives QSettings a JSON file format that keeps the kind of each value. encode wraps a value in an
 * object with "type" and "value", going down into lists and maps, and decode undoes this by the
 * type name, so a new kind needs a branch in both. QSettings calls read and write through the
 * format that format() registers, and open passes that format along, so registration comes before
 * the first file is read.
 */
#include "Platform/TypedSettings.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace TypedSettings {
namespace {

QJsonValue encode(const QVariant& value);

QJsonObject tagged(const char* type, const QJsonValue& value) {
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("value"), value}};
}

QJsonValue encode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return tagged("bool", value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    // Decimal text rather than a JSON number, so large integers do not depend on how a reader
    // treats numbers: 42 is stored as "42" with type "int". The various integer kinds come back as
    // qint64.
    case QMetaType::ULong: return tagged("int", QString::number(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return tagged("double", value.toDouble());
    case QMetaType::QByteArray: return tagged("bytes", QString::fromLatin1(value.toByteArray().toBase64()));
    // Both list kinds share one tag, so a QStringList comes back as a QVariantList of strings.
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList()) array.append(encode(item));
        return tagged("list", array);
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), encode(it.value()));
        return tagged("map", object);
    }
    // Kinds without a branch of their own are stored as their text and come back as text, not as
    // the original kind.
    default: return tagged("string", value.toString());
    }
}

QVariant decode(const QJsonValue& json) {
    // toObject gives an empty object for anything else, so a bare value without the wrapper
    // matches no type and falls through to the text reading at the end.
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (type == u"bool") return value.toBool();
    // Expects text as encode writes it; a JSON number in this place has no string form and would
    // give 0.
    if (type == u"int") return value.toString().toLongLong();
    if (type == u"double") return value.toDouble();
    if (type == u"bytes") return QByteArray::fromBase64(value.toString().toLatin1());
    if (type == u"list") {
        QVariantList list;
        for (const QJsonValue& item : value.toArray()) list.append(decode(item));
        return list;
    }
    if (type == u"map") {
        QVariantMap map;
        const QJsonObject items = value.toObject();
        for (auto it = items.begin(); it != items.end(); ++it) map.insert(it.key(), decode(it.value()));
        return map;
    }
    return value.toString();
}

bool read(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    // An empty file is valid and holds no settings. Returning false makes QSettings report a
    // format error; the map is still untouched then, as parsing ends before the first insert.
    if (bytes.trimmed().isEmpty()) return true;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject object = document.object();
    // Groups are not nested: QSettings passes flat keys such as "group/name", and they are stored
    // as they are.
    for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), decode(it.value()));
    return true;
}

bool write(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    // The map holds the complete settings, so the file is built anew on each write; a device error
    // shows as -1 and becomes false.
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), encode(it.value()));
    return device.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0;
}

}  // namespace

QSettings::Format format() {
    // Registered once, since each registerFormat call uses up one of QSettings' few custom format
    // slots. The static also makes the first call from several threads register once.
    static const QSettings::Format registered = QSettings::registerFormat(QStringLiteral("json"), read, write);
    return registered;
}

std::unique_ptr<QSettings> openUserSettings() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return open(folder + QStringLiteral("/org.korvane.Korvane/Korvane.json"));
}

std::unique_ptr<QSettings> open(const QString& path) {
    // The caller owns the object; its destructor writes changes that have not been saved yet.
    return std::make_unique<QSettings>(path, format());
}

}  // namespace TypedSettings
