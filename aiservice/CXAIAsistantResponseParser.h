#pragma once

// Writes the "data" values of an event-stream reply to the console; the service test call uses it to
// show what came back.

#include <QString>

namespace CXAIAsistantResponseParser {

void parseEventStream(const QString& stream);

} // namespace CXAIAsistantResponseParser
