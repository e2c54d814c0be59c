#pragma once

// Reads the "data" values of an event-stream reply; the service test call writes their lengths to the
// console to show what came back (the text itself is the user's and is never written).

#include <QString>
#include <QStringList>

namespace CXAIAsistantResponseParser {

// Per piece of the stream (cut at "\n\n") that begins "data:", the rest read as JSON and written back
// in compact form, or "(null)" when it is not JSON.
QStringList dataValues(const QString& stream);

// Writes the length of each of dataValues to the console.
void parseEventStream(const QString& stream);

} // namespace CXAIAsistantResponseParser
