#include "aiservice/CXAIParseResultViewModel.h"

#include "foundation/errors/ErrorCustom.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace CXAIParseResultViewModel {

namespace {

// One field of an event. The texts refer into the reply's bytes where they can (no copy); a text whose
// ends needed more than ASCII trimming owns its bytes.
struct Field {
    QByteArray name;
    QByteArray value;
};

using Fields = QVarLengthArray<Field, 4>;

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The bytes of the text trimmed as QString::trimmed trims it. ASCII white space is cut here; a text that
// then begins or ends outside ASCII may end in Unicode white space and goes the long way.
QByteArray trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isAsciiSpace(bytes[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(bytes[end - 1]))
        --end;
    bytes = bytes.sliced(begin, end - begin);
    if (!bytes.isEmpty() && (static_cast<signed char>(bytes.front()) < 0 || static_cast<signed char>(bytes.back()) < 0))
        return QString::fromUtf8(bytes).trimmed().toUtf8();
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

// The fields of one event, a later line of a name replacing the earlier value, in the order of their
// names as texts.
Fields eventFields(QByteArrayView event)
{
    Fields fields;
    qsizetype start = 0;
    while (start < event.size()) {
        qsizetype end = event.sliced(start).indexOf('\n');
        end = end < 0 ? event.size() : start + end;
        const QByteArrayView line = event.sliced(start, end - start);
        start = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        Field field {trimmed(line.first(colon)), trimmed(line.sliced(colon + 1))};
        const auto same = std::find_if(
            fields.begin(), fields.end(), [&field](const Field& known) { return known.name == field.name; });
        if (same != fields.end())
            same->value = std::move(field.value);
        else
            fields.append(std::move(field));
    }
    if (fields.size() > 1) {
        std::sort(fields.begin(), fields.end(),
            [](const Field& a, const Field& b) { return QString::fromUtf8(a.name) < QString::fromUtf8(b.name); });
    }
    return fields;
}

// Reads one event's fields: every message becomes a piece; a message counts as an error until a field
// with status 200 closes the event's errors.
void readEvent(QByteArrayView event, QStringList& pieces, QString& firstError, bool& unreadable)
{
    bool errorsClosed = false;
    for (const Field& field : eventFields(event)) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(field.value, &parseError);
        if (parseError.error != QJsonParseError::NoError && !field.value.isEmpty()
            && (field.value.front() == '{' || field.value.front() == '['))
            unreadable = true;
        if (!document.isObject())
            continue;
        const QJsonObject object = document.object();
        const QJsonValue message = object.value(QLatin1StringView("message"));
        const QString text = message.isString() ? message.toString() : QString();
        if (!text.isEmpty())
            pieces.append(text);
        if (errorsClosed)
            continue;
        const QJsonValue status = object.value(QLatin1StringView("status"));
        if (status.isDouble() && status.toDouble() == 200.0)
            errorsClosed = true;
        else if (!text.isEmpty() && firstError.isEmpty())
            firstError = text;
    }
}

} // namespace

void EventStreamReader::readEventText(QStringView event)
{
    // Each event goes to UTF-8 on its own, so the reading never holds a second copy of the reply.
    if (!event.isEmpty())
        readEvent(event.toUtf8(), m_pieces, m_firstError, m_unreadable);
}

void EventStreamReader::append(QStringView text)
{
    m_length += text.size();
    static constexpr char16_t kSeparator[] = u"\n\n";
    while (!text.isEmpty()) {
        if (!m_pending.isEmpty() && m_pending.back() == u'\n' && text.front() == u'\n') {
            // The separator was cut in two.
            readEventText(QStringView(m_pending).chopped(1));
            m_pending.clear();
            text = text.sliced(1);
            continue;
        }
        const qsizetype end = text.indexOf(QStringView(kSeparator));
        if (end < 0) {
            m_pending.append(text);
            return;
        }
        if (m_pending.isEmpty()) {
            readEventText(text.first(end));
        } else {
            m_pending.append(text.first(end));
            readEventText(m_pending);
            m_pending.clear();
        }
        text = text.sliced(end + 2);
    }
}

EventStreamReading EventStreamReader::finish()
{
    readEventText(m_pending);
    m_pending.clear();
    EventStreamReading reading;
    reading.pieces = std::exchange(m_pieces, {});
    reading.length = std::exchange(m_length, 0);
    if (!m_firstError.isEmpty()) {
        reading.error = ErrorCustom::errorWithDomain(kDomain, kCodeStreamError, __LINE__, m_firstError);
    } else if (reading.pieces.isEmpty() && m_unreadable) {
        // An answer the reader could not take (JSON nested past its depth, or cut off) must not pass
        // for an empty one.
        reading.error = ErrorCustom::errorWithDomain(
            kDomain, kCodeStreamError, __LINE__, QStringLiteral("The answer of the service cannot be read."));
    }
    m_firstError.clear();
    m_unreadable = false;
    return reading;
}

EventStreamReading readEventStream(const QString& stream)
{
    EventStreamReader reader;
    reader.append(stream);
    return reader.finish();
}

ErrorPtr errorForEventStream(const QString& stream)
{
    return readEventStream(stream).error;
}

QStringList parseEventStream(const QString& stream)
{
    return readEventStream(stream).pieces;
}

} // namespace CXAIParseResultViewModel
