#pragma once

// Writes the "data" values of an event-stream reply to the console; the service test call uses it to
// show what came back.

#include <QString>
#include <QStringList>

namespace CXAIAsistantResponseParser {

// Per piece of the stream (cut at "\n\n") that begins "data:", the rest read as JSON and written back
// in compact form, or "(null)" when it is not JSON.
QStringList dataValues(const QString& stream);

// Writes each of dataValues to the console.
void parseEventStream(const QString& stream);

} // namespace CXAIAsistantResponseParser
