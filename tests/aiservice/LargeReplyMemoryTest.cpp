// A long answer, legal under the reply cap, read the way the answer window reads it: a writing task of
// the data controller reads the event stream as it arrives. What the heap holds at its most is the
// pieces and little more: never the whole reply, as bytes or as text.

#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "tests/aiservice/AIServiceFixture.h"
#include "tests/support/ProcessMeters.h"

namespace {

using LargeReply = AIServiceFixture;

TEST_F(LargeReply, ReadingALongAnswerHoldsItsPiecesAndNotTheReply)
{
    // Events padded beyond their message, so that the pieces stay small beside the reply and the bound
    // speaks of the reply's path; 63 MB of them, just under the 64 MiB cap.
    const QString message = QStringLiteral("piece of the answer ");
    QByteArray event = AIServicePeer::eventStream({{200, message}});
    event.insert(event.indexOf('}'), ",\"padding\":\"" + QByteArray(1000, 'x') + '"');
    constexpr qint64 kReplySize = 63LL * 1000 * 1000;
    PeerReply reply = AIServicePeer::streamReply({});
    reply.body = event;
    reply.repeat = kReplySize / event.size();
    const qint64 replyBytes = reply.repeat * event.size();
    peer.script("POST", AIServicePeer::kProofreadPath, reply);

    // The data controller's writing task, with the reading the answer window makes of its reply.
    CXAIAsistantRestDataController service;
    service.setUserId(QStringLiteral("pen-1"));
    CXAIParseResultViewModel::EventStreamReading reading;
    ErrorPtr error;
    std::atomic<bool> done {false};
    HeapPeak heap;
    service.proofreadArticle(QStringLiteral("t"), QStringLiteral("en"),
        [&](const CXAIParseResultViewModel::EventStreamReading& read, const ErrorPtr& failed) {
            error = failed;
            reading = read;
            done = true;
        });
    ASSERT_TRUE(spinEventLoopUntil([&] { return done.load(); }, std::chrono::seconds(120)));
    const qint64 growth = heap.growth();
    ASSERT_FALSE(error) << error->localizedDescription().toStdString();
    ASSERT_FALSE(reading.error);
    ASSERT_EQ(reading.pieces.size(), reply.repeat);
    EXPECT_EQ(reading.pieces.constFirst(), message);
    EXPECT_EQ(reading.length, replyBytes);
    // The pieces, each a list entry and a text of its own, two bytes a unit, with the text's header and
    // the allocator's rounding; a few megabytes cover what does not grow with the reply (the transfer's
    // buffers, the threads and queues of the call). The reply held whole, as its bytes or as its text,
    // would take four to eight times the quarter of it allowed beside them.
    const qint64 pieceBytes = reading.pieces.size() * (qint64(sizeof(QString)) + 2 * message.size() + 64);
    constexpr qint64 kFixedBytes = 4LL * 1024 * 1024;
    const qint64 bound = pieceBytes + kFixedBytes + replyBytes / 4;
    std::printf("reply %lld bytes, heap grew %lld bytes, bound %lld bytes\n", static_cast<long long>(replyBytes),
        static_cast<long long>(growth), static_cast<long long>(bound));
    EXPECT_LT(growth, 2 * replyBytes);
    EXPECT_LT(growth, bound);
}

} // namespace
