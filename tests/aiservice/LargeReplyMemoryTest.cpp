// A long answer, legal under the reply cap, read the way the answer window reads it: fetched by a
// writing task of the data controller, then split into its pieces. What the heap holds at its most stays near the
// reply's own size rather than a multiple of it.

#include "aiservice/CXAIAsistantRestDataController.h"
#include "aiservice/CXAIParseResultViewModel.h"
#include "tests/aiservice/AIServiceFixture.h"
#include "tests/support/ProcessMeters.h"

namespace {

using LargeReply = AIServiceFixture;

TEST_F(LargeReply, ReadingALongAnswerHoldsAboutTwiceTheReply)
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
    service.proofreadArticle(
        QStringLiteral("t"), QStringLiteral("en"), [&](const QString& text, const ErrorPtr& failed) {
            error = failed;
            reading = CXAIParseResultViewModel::readEventStream(text);
            done = true;
        });
    ASSERT_TRUE(spinEventLoopUntil([&] { return done.load(); }, std::chrono::seconds(120)));
    const qint64 growth = heap.growth();
    ASSERT_FALSE(error) << error->localizedDescription().toStdString();
    ASSERT_FALSE(reading.error);
    ASSERT_EQ(reading.pieces.size(), reply.repeat);
    EXPECT_EQ(reading.pieces.constFirst(), message);
    // The reply's path may hold the reply twice over at once (its bytes beside the one text or buffer
    // made of them); the pieces come on top: each a list entry and a text of its own, two bytes a unit,
    // with the text's header and the allocator's rounding. A few megabytes more cover what does not
    // grow with the reply: the transfer's buffers, the threads and queues of the call.
    const qint64 pieceBytes = reading.pieces.size() * (qint64(sizeof(QString)) + 2 * message.size() + 64);
    constexpr qint64 kFixedBytes = 4LL * 1024 * 1024;
    const qint64 bound = 2 * replyBytes + pieceBytes + kFixedBytes;
    std::printf("reply %lld bytes, heap grew %lld bytes, bound %lld bytes\n", static_cast<long long>(replyBytes),
        static_cast<long long>(growth), static_cast<long long>(bound));
    EXPECT_LT(growth, bound);
}

} // namespace
