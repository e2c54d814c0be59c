#pragma once

// How a JSON object fills a record of the REST client base and how a record is written back as JSON.
// A mapping names the record class it makes and lists its properties: attributes (a JSON key to a field)
// and relationships (a JSON key whose object, or list of objects, is itself mapped into records). The
// same mapping serves both directions: read it forwards for replies, backwards for request bodies.

#include "platform/core/Error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>

class CXRestObject;
using RestObjectPtr = std::shared_ptr<CXRestObject>;

// The JSON reader's failure as the platform's JSON error (domain "NSCocoaErrorDomain", code 3840).
ErrorPtr jsonReadingError(const QJsonParseError& parseError);

namespace RestJsonValue {

// JSON values into fields: texts take strings and numbers; integers take numbers, booleans and numeric
// strings; flags take booleans and numbers; a null or a value of another kind leaves the field as it was.
void read(const QJsonValue& value, QString& field);
void read(const QJsonValue& value, qint64& field);
void read(const QJsonValue& value, quint64& field);
void read(const QJsonValue& value, bool& field);
void read(const QJsonValue& value, QStringList& field);

// Fields into JSON values; an empty (null) text is written as JSON null.
QJsonValue write(const QString& field);
QJsonValue write(qint64 field);
QJsonValue write(quint64 field);
QJsonValue write(bool field);
QJsonValue write(const QStringList& field);

} // namespace RestJsonValue

class RestObjectMapping {
public:
    // A mapping without a class; the descriptor operations refuse it.
    RestObjectMapping() = default;

    // The empty mapping of record class R, named className.
    template <class R> static RestObjectMapping of(const QString& className)
    {
        static_assert(std::is_base_of_v<CXRestObject, R>, "records derive from CXRestObject");
        RestObjectMapping mapping;
        mapping.m_className = className;
        mapping.m_objectType = std::type_index(typeid(R));
        mapping.m_make = [] { return std::make_shared<R>(); };
        return mapping;
    }

    bool isValid() const { return static_cast<bool>(m_make); }
    const QString& className() const { return m_className; }
    std::type_index objectType() const { return m_objectType; }
    RestObjectPtr makeObject() const { return m_make ? m_make() : nullptr; }

    // JSON key `key` to the field `member` of a record of class R (this mapping's class or a base of it),
    // named `fieldName` (the key when omitted).
    template <class R, class T>
    RestObjectMapping& addAttribute(const QString& key, T R::*member, const QString& fieldName = QString())
    {
        const auto read = [member](CXRestObject& object, const QJsonValue& value) {
            RestJsonValue::read(value, static_cast<R&>(object).*member);
        };
        const auto write = [member](const CXRestObject& object) {
            return RestJsonValue::write(static_cast<const R&>(object).*member);
        };
        return addProperty(key, fieldName, QString(), read, write);
    }

    // JSON key `key` whose object fills a record of class T held in `member`.
    template <class R, class T>
    RestObjectMapping& addRelationship(
        const QString& key, std::optional<T> R::*member, const QString& fieldName = QString())
    {
        const auto read = [member](CXRestObject& object, const QJsonValue& value) {
            if (!value.isObject())
                return;
            T record;
            T::responseMapping().map(value.toObject(), record);
            static_cast<R&>(object).*member = std::move(record);
        };
        const auto write = [member](const CXRestObject& object) -> QJsonValue {
            const std::optional<T>& record = static_cast<const R&>(object).*member;
            return record ? QJsonValue(T::responseMapping().inverseMap(*record)) : QJsonValue(QJsonValue::Null);
        };
        return addProperty(key, fieldName, T::responseMapping().className(), read, write);
    }

    // JSON key `key` whose list of objects fills a list of records of class T held in `member`.
    template <class R, class T>
    RestObjectMapping& addRelationship(
        const QString& key, QList<std::shared_ptr<T>> R::*member, const QString& fieldName = QString())
    {
        const auto read = [member](CXRestObject& object, const QJsonValue& value) {
            if (!value.isArray())
                return;
            const RestObjectMapping mapping = T::responseMapping();
            QList<std::shared_ptr<T>> records;
            for (const QJsonValue& element : value.toArray()) {
                if (!element.isObject())
                    continue;
                auto record = std::make_shared<T>();
                mapping.map(element.toObject(), *record);
                records.append(std::move(record));
            }
            static_cast<R&>(object).*member = std::move(records);
        };
        const auto write = [member](const CXRestObject& object) -> QJsonValue {
            const RestObjectMapping mapping = T::responseMapping();
            QJsonArray array;
            for (const std::shared_ptr<T>& record : static_cast<const R&>(object).*member)
                array.append(record ? QJsonValue(mapping.inverseMap(*record)) : QJsonValue(QJsonValue::Null));
            return array;
        };
        return addProperty(key, fieldName, T::responseMapping().className(), read, write);
    }

    // Fills the object (made by this mapping, or of a class derived from it) from the JSON object's keys
    // that the mapping names; other keys are ignored, missing keys leave their fields as they are.
    void map(const QJsonObject& json, CXRestObject& object) const;
    // The object as a JSON object of every key the mapping names.
    QJsonObject inverseMap(const CXRestObject& object) const;

    // Same class and the same keys, fields and related classes in the same order.
    bool operator==(const RestObjectMapping& other) const;

private:
    using Reader = std::function<void(CXRestObject&, const QJsonValue&)>;
    using Writer = std::function<QJsonValue(const CXRestObject&)>;

    RestObjectMapping& addProperty(
        const QString& key, const QString& fieldName, const QString& relatedClassName, Reader read, Writer write)
    {
        m_properties.append(
            Property {key, fieldName.isEmpty() ? key : fieldName, relatedClassName, std::move(read), std::move(write)});
        return *this;
    }

    struct Property {
        QString key;
        QString fieldName;
        QString relatedClassName; // empty for an attribute
        Reader read;
        Writer write;
    };

    QString m_className;
    std::type_index m_objectType = std::type_index(typeid(void));
    std::function<RestObjectPtr()> m_make;
    QList<Property> m_properties;
};
