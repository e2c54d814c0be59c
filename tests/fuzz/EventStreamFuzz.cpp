// Feeds arbitrary text to both readers of the AI service's event-stream replies. The one-pass reading
// must agree with itself: an error is the first error message, and every message is a piece, so the
// error's text is among the pieces; only a reply without any piece may instead be an error because
// it could not be read.

#include "aiservice/CXAIAsistantResponseParser.h"
#include "aiservice/CXAIParseResultViewModel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString stream
        = QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const CXAIParseResultViewModel::EventStreamReading reading = CXAIParseResultViewModel::readEventStream(stream);
    if (reading.error && !reading.pieces.isEmpty() && !reading.pieces.contains(reading.error->localizedFailureReason()))
        std::abort();
    if (reading.pieces.contains(QString()))
        std::abort(); // empty messages are never pieces
    CXAIAsistantResponseParser::dataValues(stream);
    return 0;
}
