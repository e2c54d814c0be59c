#pragma once

// The base of the AI service's reply records, and what every record's description shares.

#include "foundation/rest/CXRestObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class TQRestObject : public RestRecord<TQRestObject> {
public:
    static constexpr const char* kClassName = "TQRestObject";
    // Adds the record class's own properties (none here) to a mapping; subclasses add theirs after
    // their base class's.
    static void addPropertyMappings(RestObjectMapping&) { }
};

namespace TQDescription {

// Values for a description's "%@": a missing text or record prints "(null)", as nil does.
QVariant text(const QString& value);
QVariant texts(const QStringList& values);
template <class R> QVariant record(const std::optional<R>& value)
{
    return value ? QVariant(value->description()) : QVariant();
}

} // namespace TQDescription
