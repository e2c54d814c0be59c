/*
 * Feeds HubProtocol fixed texts and compares what it cuts, parses or builds, without opening a
 * connection. The cases cover the stages of a hub link: the negotiation reply, the URLs derived
 * from the hub's address, the handshake answer, the cutting of the byte stream into records, and
 * the reading of a single record. The parsers return an optional, so a refused input is told apart
 * from a reply that was understood but carries an error. No state is shared between the tests.
 */
#include "penlink/HubProtocol.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

TEST(HubProtocolTest, RecordsAreCutAtTheSeparatorAndAnUnfinishedOneWaits)
{
    // The literal holds two finished records and the first four bytes of a third. takeRecords
    // removes what it returns from the caller's buffer, so the rest has to stay there for the next
    // read to complete it.
    QByteArray buffer = "{\"type\":6}\x1e{\"type\":1,\"target\":\"A\"}\x1e{\"ty";
    const QList<QByteArray> records = HubProtocol::takeRecords(buffer);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0), "{\"type\":6}");
    EXPECT_EQ(buffer, "{\"ty");
    // The late bytes join the kept ones to give {"type":6} plus its separator. The second call
    // therefore returns one record and leaves nothing behind.
    buffer += "pe\":6}\x1e";
    EXPECT_EQ(HubProtocol::takeRecords(buffer), QList<QByteArray> {"{\"type\":6}"});
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(HubProtocolTest, ARecordThatNeverEndsIsRefused)
{
    // One byte over the limit and no separator anywhere. The buffer must be emptied as well as
    // reported, or a peer that never ends its record could make it grow without bound.
    QByteArray buffer(HubProtocol::kMaximumRecordSize + 1, 'x');
    bool overflow = false;
    EXPECT_TRUE(HubProtocol::takeRecords(buffer, &overflow).isEmpty());
    EXPECT_TRUE(overflow);
    EXPECT_TRUE(buffer.isEmpty());
}

// One row of the table below. The type and target are compared only for a readable record, so rows
// with readable set to false carry 0 and an empty target as fillers.
struct MessageCase {
    const char* name;
    QByteArray record;
    bool readable;
    qint64 type;
    QString target;
};

class HubMessageTest : public ::testing::TestWithParam<MessageCase> { };

TEST_P(HubMessageTest, Reads)
{
    const MessageCase& test = GetParam();
    const std::optional<HubProtocol::HubMessage> message = HubProtocol::parseMessage(test.record);
    // Being refused is an expected outcome for half of the rows, so the presence of a message is
    // compared first and the fields are looked at only when there is one.
    ASSERT_EQ(message.has_value(), test.readable);
    if (!message)
        return;
    EXPECT_EQ(message->type, test.type);
    EXPECT_EQ(message->target, test.target);
}

// The last argument turns the row's name into the test's name; GoogleTest needs these to be unique
// and made of letters and digits. The rows show that an unknown type such as 42 is still read,
// while an invocation (type 1) without a target is refused, as is a type given as text.
INSTANTIATE_TEST_SUITE_P(Cases, HubMessageTest,
    ::testing::Values(MessageCase {"Invocation", R"({"type":1,"target":"AppStoreRedirected","arguments":["x"]})", true,
                          1, QStringLiteral("AppStoreRedirected")},
        MessageCase {"Ping", R"({"type":6})", true, 6, QString()},
        MessageCase {"UnknownType", R"({"type":42})", true, 42, QString()},
        MessageCase {"InvocationWithoutTarget", R"({"type":1,"arguments":[]})", false, 0, QString()},
        MessageCase {"TypeAsText", R"({"type":"1","target":"A"})", false, 0, QString()},
        MessageCase {"NotJson", "{type:1", false, 0, QString()}, MessageCase {"Array", "[1]", false, 0, QString()},
        MessageCase {"Empty", "", false, 0, QString()}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST(HubProtocolTest, CloseCarriesItsErrorAndWhetherToReconnect)
{
    const auto close = HubProtocol::parseMessage(R"({"type":7,"error":"server going down","allowReconnect":true})");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->error, QStringLiteral("server going down"));
    EXPECT_TRUE(close->allowReconnect);
}

TEST(HubProtocolTest, HandshakeAnswers)
{
    // An accepted handshake is an engaged optional holding an empty text, which differs from no
    // value at all. Callers must test for a value first and for an empty text second.
    EXPECT_EQ(HubProtocol::parseHandshakeResponse("{}"), QString());
    EXPECT_EQ(HubProtocol::parseHandshakeResponse(R"({"error":"bad protocol"})"), QStringLiteral("bad protocol"));
    // An error that is not text still counts as a refusal, with a fixed wording in its place.
    EXPECT_EQ(HubProtocol::parseHandshakeResponse(R"({"error":7})"), QStringLiteral("Handshake refused"));
    EXPECT_FALSE(HubProtocol::parseHandshakeResponse(R"({"type":6})"));
    EXPECT_FALSE(HubProtocol::parseHandshakeResponse("nonsense"));
}

TEST(HubProtocolTest, NegotiationReplies)
{
    // WebSockets stands second in the list, so the search must go past the first transport.
    const auto v1 = HubProtocol::parseNegotiateReply(
        R"({"connectionId":"c","connectionToken":"t","negotiateVersion":1,
            "availableTransports":[{"transport":"ServerSentEvents","transferFormats":["Text"]},
                                   {"transport":"WebSockets","transferFormats":["Text","Binary"]}]})");
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->connectionId, QStringLiteral("c"));
    EXPECT_EQ(v1->connectionToken, QStringLiteral("t"));
    EXPECT_TRUE(v1->offersWebSockets);

    // WebSockets counts as offered only with the Text format. This reply has no negotiateVersion
    // and is accepted without a token, unlike the version 1 reply without one further down.
    const auto binaryOnly = HubProtocol::parseNegotiateReply(
        R"({"connectionId":"c","availableTransports":[{"transport":"WebSockets","transferFormats":["Binary"]}]})");
    ASSERT_TRUE(binaryOnly);
    EXPECT_FALSE(binaryOnly->offersWebSockets);

    // A redirect needs no connection id, but its URL must be absolute: "relative/path" is refused
    // below.
    const auto redirect
        = HubProtocol::parseNegotiateReply(R"({"url":"https://hub.example/chathub","accessToken":"a"})");
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->redirectUrl, QUrl(QStringLiteral("https://hub.example/chathub")));

    const auto refused = HubProtocol::parseNegotiateReply(R"({"error":"no such hub"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, QStringLiteral("no such hub"));

    EXPECT_FALSE(HubProtocol::parseNegotiateReply(R"({"connectionId":"c","negotiateVersion":1})")); // no token
    EXPECT_FALSE(HubProtocol::parseNegotiateReply(R"({"negotiateVersion":1})"));
    EXPECT_FALSE(HubProtocol::parseNegotiateReply(R"({"url":"relative/path"})"));
    EXPECT_FALSE(HubProtocol::parseNegotiateReply("<html>"));
}

TEST(HubProtocolTest, UrlsKeepTheHubQueryAndTheLogDropsIt)
{
    const QUrl hub(QStringLiteral("https://ai.example/lorimel/chathub?isAppRedirect=true&token=a.b-c_d"));
    EXPECT_EQ(HubProtocol::negotiateUrl(hub).toString(),
        QStringLiteral(
            "https://ai.example/lorimel/chathub/negotiate?isAppRedirect=true&token=a.b-c_d&negotiateVersion=1"));
    // The plus sign in the token must become %2B, since a server may read a bare plus in a query
    // as a space. The hub's own query stays in front of the added id.
    EXPECT_EQ(HubProtocol::webSocketUrl(hub, QStringLiteral("t+k")).toString(),
        QStringLiteral("wss://ai.example/lorimel/chathub?isAppRedirect=true&token=a.b-c_d&id=t%2Bk"));
    EXPECT_EQ(HubProtocol::webSocketUrl(QUrl(QStringLiteral("http://127.0.0.1:1/h")), QStringLiteral("t")).scheme(),
        QStringLiteral("ws"));
    // The whole query goes, because it carries the token.
    EXPECT_EQ(HubProtocol::loggableUrl(hub), QStringLiteral("https://ai.example/lorimel/chathub"));
}

} // namespace
