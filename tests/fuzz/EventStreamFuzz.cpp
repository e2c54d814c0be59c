// Feeds arbitrary text to both readers of the AI service's event-stream replies. The one-pass reading
// must agree with itself: an error is the first error message, and every message is a piece, so the
// error's text is among the pieces; only a reply without any piece may instead be an error because
// it could not be read. Read as it arrives, in two parts cut where the first byte says, the reply
// must read the same.

#include "aiservice/CXAIAsistantResponseParser.h"
#include "aiservice/CXAIParseResultViewModel.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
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
    const qsizetype cut = size > 0 ? std::min<qsizetype>(data[0], stream.size()) : 0;
    CXAIParseResultViewModel::EventStreamReader reader;
    reader.append(QStringView(stream).first(cut));
    reader.append(QStringView(stream).sliced(cut));
    const CXAIParseResultViewModel::EventStreamReading arrived = reader.finish();
    if (arrived.pieces != reading.pieces || bool(arrived.error) != bool(reading.error)
        || arrived.length != stream.size())
        std::abort();
    CXAIAsistantResponseParser::dataValues(stream);
    return 0;
}
