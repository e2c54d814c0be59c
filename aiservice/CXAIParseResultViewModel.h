#pragma once

// Reading the AI service's event-stream replies after they have arrived whole. Events are separated by
// "\n\n"; each line of an event is a field "name: value" whose value is a JSON object with a "status"
// number and a "message" text. Malformed lines and values are skipped; but a reply that gives no piece
// and no error while a value in it began as JSON that could not be read (nested too deep, cut off) is
// an error, so that it cannot pass for an empty answer.

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace CXAIParseResultViewModel {

inline const QString kDomain = QStringLiteral("CXAIParseResultViewModel");
inline constexpr qint64 kCodeStreamError = 3;

// Both readings of one reply.
struct EventStreamReading {
    QStringList pieces; // as parseEventStream gives them
    ErrorPtr error; // as errorForEventStream gives it
    qsizetype length = 0; // UTF-16 units of the reply read
};

// Reads a reply as it arrives, event by event: it holds the event that has not ended yet and the
// pieces so far, never the whole reply. The text may be cut anywhere, a separator included.
class EventStreamReader {
public:
    void append(QStringView text);
    // The readings of all that was appended, the last event ended by the end of the reply.
    EventStreamReading finish();

private:
    void readEventText(QStringView event);

    QString m_pending; // the text of an event not ended yet
    QStringList m_pieces;
    QString m_firstError;
    bool m_unreadable = false; // a value began as JSON and the reader could not read it
    qsizetype m_length = 0;
};

// One pass over the reply that gives both readings; callers that want the pieces only when there is
// no error use this rather than reading the reply twice.
EventStreamReading readEventStream(const QString& stream);

// nullptr when no event reports an error; else code 3 with the first error message as the failure
// reason, or with a reason of its own for an unreadable reply. An event whose object has status 200
// ends that event; a message of an object with any other status, or none, is an error message. Fields of an event are
// visited in the order of their names.
ErrorPtr errorForEventStream(const QString& stream);

// Every non-empty message, in order and exactly as sent (pieces carry their own spaces); the status is
// not looked at, so callers ask errorForEventStream first.
QStringList parseEventStream(const QString& stream);

} // namespace CXAIParseResultViewModel
