#pragma once

// The HTTP methods as a bit set, and the descriptors that tell an object manager how to write a record
// into a request body and which replies map into which records.

#include "foundation/rest/RestObjectMapping.h"

#include <QByteArray>
#include <QSet>
#include <QString>

using RestMethodSet = quint32;

enum RestMethod : RestMethodSet {
    RestMethodGET = 1,
    RestMethodPOST = 2,
    RestMethodPUT = 4,
    RestMethodDELETE = 8,
    RestMethodHEAD = 16,
    RestMethodPATCH = 32,
    RestMethodOPTIONS = 64,
    RestMethodAny = 127,
};

// The method name of a single method ("GET", "POST" ...); empty for a set of several or none.
QByteArray restMethodName(RestMethodSet method);
// The single method of a name; 0 for a name it does not know.
RestMethodSet restMethodFromName(const QByteArray& name);

// The status codes 200 to 299.
QSet<int> restSuccessfulStatusCodes();

struct RestRequestDescriptor {
    RestObjectMapping mapping;
    QString rootKeyPath; // null: the record is the whole body
    RestMethodSet method = RestMethodAny;

    bool operator==(const RestRequestDescriptor& other) const;
};

struct RestResponseDescriptor {
    RestObjectMapping mapping;
    RestMethodSet method = RestMethodAny;
    QString pathPattern; // relative to the manager's base URL; ":name" matches one path segment
    QString keyPath; // null: the whole reply body is the record (or list of records)
    QSet<int> statusCodes;

    bool operator==(const RestResponseDescriptor& other) const;
    // Whether a reply to a request of that single method, whose path relative to the base URL is
    // `relativePath`, with that status, is mapped by this descriptor.
    bool matches(RestMethodSet requestMethod, const QString& relativePath, int statusCode) const;
};

// The records a reply mapped into, in the order of the matching descriptors and of the reply's lists.
struct RestMappingResult {
    QList<RestObjectPtr> array;
    RestObjectPtr firstObject() const { return array.isEmpty() ? nullptr : array.first(); }
};
