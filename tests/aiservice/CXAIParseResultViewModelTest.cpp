/*
 * Checks how the text of an event stream is turned into pieces of answer and at most one error.
 * The reading has four ways in: one gives the error, one the pieces, one both at once, and a
 * reader takes the text in parts and gives its result when finished. The table of grammar cases
 * runs each row through all four and expects the same outcome, so a change to one way in must be
 * made to hold for the others. The last two tests cover values that cannot be parsed and the heap
 * used by a long reply.
 */
#include "aiservice/CXAIParseResultViewModel.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/ProcessMeters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CXAIParseResultViewModel;

QString stream(const QList<QPair<int, QString>>& events)
{
    return QString::fromUtf8(AIServicePeer::eventStream(events));
}

TEST(CXAIParseResultViewModel, PiecesOfAGoodStreamKeepTheirBlanks)
{
    const QString text = stream({{200, QStringLiteral("Hi")}, {200, QStringLiteral(" there")}});
    EXPECT_FALSE(errorForEventStream(text));
    EXPECT_EQ(parseEventStream(text), (QStringList {QStringLiteral("Hi"), QStringLiteral(" there")}));
}

TEST(CXAIParseResultViewModel, AnErrorEventIsCode3WithItsMessage)
{
    // The good piece comes first, so the error has to be found beyond it. The message of the error
    // event counts as a piece too, hence the two pieces expected at the end.
    const QString text = stream({{200, QStringLiteral("partial")}, {500, QStringLiteral("quota exceeded")}});
    const ErrorPtr error = errorForEventStream(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), QStringLiteral("CXAIParseResultViewModel"));
    EXPECT_EQ(error->code(), 3);
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("quota exceeded"));
    EXPECT_FALSE(error->userInfo().contains(QStringLiteral("NSErrorCustom_Key_Object")));
    EXPECT_EQ(parseEventStream(text).size(), 2);
}

TEST(CXAIParseResultViewModel, GrammarCases)
{
    // Events end at two adjacent line feeds, and within one event a later field replaces an
    // earlier one of the same name. So "\r\n\r\n" ends nothing: both data lines of
    // CarriageReturnsJoinEvents fall into one event and "two" replaces "one". A status that is
    // missing or is text does not count as 200, so its message is both error and piece.
    const struct {
        const char* name;
        const char* text;
        const char* error; // nullptr: no error
        QStringList pieces;
    } cases[] = {
        {"NoStatus", "data: {\"message\":\"m\"}\n\n", "m", {"m"}},
        {"StatusAsText", "data: {\"status\":\"200\",\"message\":\"m\"}\n\n", "m", {"m"}},
        {"ColonInMessage", "data: {\"status\":200,\"message\":\"a: b\"}\n\n", nullptr, {"a: b"}},
        {"CarriageReturnsJoinEvents",
            "data: {\"status\":200,\"message\":\"one\"}\r\n\r\ndata: {\"status\":200,\"message\":\"two\"}\r\n\r\n",
            nullptr, {"two"}},
        {"ArrayAndText", "data: [1,2]\n\nevent: plain\n\nno colon here\n\n", nullptr, {}},
        {"Empty", "", nullptr, {}},
        {"EmptyMessage", "data: {\"status\":500,\"message\":\"\"}\n\n", nullptr, {}},
        {"AnyFieldName", "x: {\"status\":200,\"message\":\"ok\"}\n\n", nullptr, {"ok"}},
        {"CutMidEvent", "data: {\"status\":200,\"message\":\"Hi\"}\n\ndata: {\"status\":200,\"mess", nullptr, {"Hi"}},
        // Fields are visited in the order of their names: "a" closes the event's errors before "b".
        {"FieldsByName", "b: {\"status\":500,\"message\":\"late\"}\na: {\"status\":200,\"message\":\"early\"}\n\n",
            nullptr, {"early", "late"}},
        {"SameNameReplaces", "data: {\"status\":500,\"message\":\"gone\"}\ndata: {\"status\":200,\"message\":\"kept\"}",
            nullptr, {"kept"}},
        // Unicode white space around a value is trimmed as around any text.
        {"UnicodeSpaceAroundValue", "data:\u00a0{\"status\":200,\"message\":\"m\"}\u3000\n\n", nullptr, {"m"}},
        {"ThreeLineBreaksStartTheNextEventWithOne",
            "data: {\"status\":500,\"message\":\"e\"}\n\n\ndata: {\"status\":200,\"message\":\"f\"}", "e", {"e", "f"}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const ErrorPtr error = errorForEventStream(text);
        if (c.error)
            EXPECT_EQ(error ? error->localizedFailureReason() : QString(), QString::fromUtf8(c.error)) << c.name;
        else
            EXPECT_FALSE(error) << c.name;
        EXPECT_EQ(parseEventStream(text), c.pieces) << c.name;
        const EventStreamReading both = readEventStream(text);
        EXPECT_EQ(both.pieces, c.pieces) << c.name;
        // A row without an error has a null pointer here, which becomes a null QString and
        // compares equal to the empty text used when no error came.
        EXPECT_EQ(both.error ? both.error->localizedFailureReason() : QString(), QString::fromUtf8(c.error)) << c.name;
        // Read as it arrives, cut anywhere (inside a separator too), the reply reads the same.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            // The middle part is empty or one unit long. With a separator at 5 and 6, the cuts 5
            // and 6 put each line feed in a part of its own, so the reader must remember the first
            // across two calls. At the end of the text std::min keeps the second cut in range.
            for (const qsizetype second : {cut, std::min(cut + 1, text.size())}) {
                EventStreamReader reader;
                reader.append(QStringView(text).first(cut));
                reader.append(QStringView(text).sliced(cut, second - cut));
                reader.append(QStringView(text).sliced(second));
                // The last event may have no separator after it, as in SameNameReplaces, so what
                // is still held must be read here.
                const EventStreamReading arrived = reader.finish();
                EXPECT_EQ(arrived.pieces, c.pieces) << c.name << " cut at " << cut << " and " << second;
                EXPECT_EQ(
                    arrived.error ? arrived.error->localizedFailureReason() : QString(), QString::fromUtf8(c.error))
                    << c.name << " cut at " << cut << " and " << second;
                EXPECT_EQ(arrived.length, text.size());
            }
        }
    }
}

TEST(CXAIParseResultViewModel, AReplyThatCannotBeReadIsAnErrorNotAnEmptyAnswer)
{
    // This value and the next are well formed but nested 100,000 deep; the third in the loop is
    // cut inside a string. All must end in the stream error, so that a caller does not take the
    // lack of pieces for an empty answer.
    const QByteArray nested = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray deepObject = QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}');
    for (const QByteArray& value : {nested, deepObject, QByteArray(R"({"status":200,"message":"cut)")}) {
        const EventStreamReading reading = readEventStream(QString::fromUtf8("data: " + value + "\n\n"));
        EXPECT_TRUE(reading.pieces.isEmpty());
        ASSERT_TRUE(reading.error);
        EXPECT_EQ(reading.error->code(), kCodeStreamError);
    }
    // Beside a piece that could be read, the unreadable value is skipped as before.
    const QString mixed = QString::fromUtf8("data: " + nested + "\n\n") + stream({{200, QStringLiteral("Hi")}});
    EXPECT_FALSE(errorForEventStream(mixed));
    EXPECT_EQ(parseEventStream(mixed), QStringList {QStringLiteral("Hi")});
}

TEST(CXAIParseResultViewModel, ReadingAReplyOfManyPiecesHoldsWithinTwiceTheReply)
{
    // The reading holds one event at a time beside the pieces it gives, never a second copy of the
    // whole reply: 16 MB of short events grow the heap by less than twice their size.
    const QByteArray event = R"(data: {"status":200,"message":"piece of the answer"})"
                             "\n\n";
    const QString text = QString::fromUtf8(event.repeated(16 * 1000 * 1000 / event.size()));
    // Made after the text, so that the text is not part of the growth. An event is 54 bytes, which
    // gives 296,296 events and about 16 million units; at two bytes a unit, one more copy of the
    // text would use up the whole bound.
    HeapPeak heap;
    const EventStreamReading reading = readEventStream(text);
    EXPECT_FALSE(reading.error);
    EXPECT_EQ(reading.pieces.size(), 16 * 1000 * 1000 / event.size());
    EXPECT_LT(heap.growth(), 2 * text.size());
}

} // namespace
