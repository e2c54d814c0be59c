#pragma once

// The base of the JSON-mapped records of the REST client base. A record class derives through
// RestRecord<Derived, Base> and gets copying, its mapping and JSON reading and writing from there. Its
// mapping is either a static responseMapping() of its own, or made by RestRecord from its kClassName
// and a static addPropertyMappings(mapping) that adds its base class's properties and then its own.
// The request mapping of a record class is its response mapping read backwards.

#include "foundation/rest/RestObjectMapping.h"
#include "platform/core/Error.h"

#include <QString>

#include <memory>

class CXRestObject {
public:
    CXRestObject() = default;
    virtual ~CXRestObject() = default;

    // The empty mapping of the base class itself.
    static RestObjectMapping responseMapping();

    // The mapping of the object's own class.
    virtual RestObjectMapping objectMapping() const { return responseMapping(); }
    // A new object of the same class with the same fields.
    virtual RestObjectPtr copy() const { return std::make_shared<CXRestObject>(); }
    // "<ClassName: 0x...>"; records append their fields.
    virtual QString description() const;

    // The record as a JSON text through its mapping; an empty text with the serialiser's error on failure.
    QString jsonStringWithError(ErrorPtr* error) const;

protected:
    CXRestObject(const CXRestObject&) = default;
    CXRestObject& operator=(const CXRestObject&) = default;

    // Fills `object` from a JSON text through `mapping`: code 2 "Parameter Invalidity" for an empty text,
    // the reader's error for text that is not JSON, code 1 "Operation Failed" when the JSON is not an
    // object. An error already in the slot is attached to the new one.
    static bool fillFromJsonString(
        CXRestObject& object, const RestObjectMapping& mapping, const QString& text, ErrorPtr* error);
};

template <class Derived, class Base = CXRestObject> class RestRecord : public Base {
public:
    static RestObjectMapping responseMapping()
    {
        RestObjectMapping mapping = RestObjectMapping::of<Derived>(QString::fromLatin1(Derived::kClassName));
        Derived::addPropertyMappings(mapping);
        return mapping;
    }
    RestObjectMapping objectMapping() const override { return Derived::responseMapping(); }
    RestObjectPtr copy() const override { return std::make_shared<Derived>(static_cast<const Derived&>(*this)); }

    // A record filled from a JSON text, or nullptr with the error (see fillFromJsonString).
    static std::shared_ptr<Derived> initWithJsonString(const QString& text, ErrorPtr* error)
    {
        auto record = std::make_shared<Derived>();
        if (!CXRestObject::fillFromJsonString(*record, Derived::responseMapping(), text, error))
            return nullptr;
        return record;
    }
};
