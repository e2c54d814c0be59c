/*
 * Checks how raw relay text becomes a typed frame, or nothing when the text is malformed or meant
 * for another connection. The reader gets the text and the client identifier now in use, sorts the
 * frame by its command and request, and for pen messages decodes a second JSON text held in Data.
 * That inner text may contain raw control characters, so the helper that escapes them is tested on
 * its own at the end.
 */
#include "penlink/RelayFrame.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

const QString kClient = QStringLiteral("client-7");

// The data goes in as it stands, so the caller supplies a complete JSON value: a quoted, escaped
// string for a normal message, or a bare object to build the frame that must be dropped.
QByteArray penFrame(const QByteArray& dataJsonString, const QString& connectionID = kClient)
{
    return R"({"Command":"SVR_BOARDCAST","ConnectionID":")" + connectionID.toUtf8()
        + R"(","Request":"DEVICE_SEND_TO_APP","Data":)" + dataJsonString + "}";
}

// This reply is what hands out the identifier, so it cannot be matched against the current one. It
// is accepted with no identifier and with a different one, and the new identifier comes from Data,
// not from ConnectionID.
TEST(RelayFrameTest, ConnectReturnIsTakenFromAnyConnection)
{
    for (const QString& current : {QString(), kClient}) {
        const auto frame = readRelayFrame(
            R"({"Command":"CONNECT_RETURN","ConnectionID":"other","Version":"1.2","Data":"new-id"})", current);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, RelayFrame::Kind::ConnectReturn);
        EXPECT_EQ(frame->clientID, QStringLiteral("new-id"));
        EXPECT_EQ(frame->version, QJsonValue(QStringLiteral("1.2")));
    }
}

TEST(RelayFrameTest, DroppedFrames)
{
    // Most rows differ from a readable frame in one respect. With no identifier yet, an empty
    // ConnectionID equals the empty current one and the frame is still dropped. The number 7 does
    // not match the text "7", because the identifier is not converted.
    const struct {
        const char* name;
        QByteArray text;
        QString clientID;
    } cases[] = {
        {"not JSON", "{\"Command\":", kClient},
        {"an array", "[1,2]", kClient},
        {"a number", "12", kClient},
        {"unknown command", R"({"Command":"HELLO","ConnectionID":"client-7"})", kClient},
        {"no client identifier yet",
            R"({"Command":"SENDDATA_RETURN","ConnectionID":"","Request":"APP_FIND","Code":"SUCCESS"})", QString()},
        {"another connection",
            R"({"Command":"SENDDATA_RETURN","ConnectionID":"client-8","Request":"APP_FIND","Code":"SUCCESS"})",
            kClient},
        {"letter case differs",
            R"({"Command":"SENDDATA_RETURN","ConnectionID":"CLIENT-7","Request":"APP_FIND","Code":"SUCCESS"})",
            kClient},
        {"identifier not text", R"({"Command":"SENDDATA_RETURN","ConnectionID":7,"Request":"APP_FIND"})",
            QStringLiteral("7")},
        {"pen data not text", penFrame(R"({"Type":204})"), kClient},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(readRelayFrame(c.text, c.clientID)) << c.name;
}

TEST(RelayFrameTest, RepliesAndStatesCarryRequestAndCode)
{
    auto frame = readRelayFrame(
        R"({"Code":"DEVICE_NOT_FOUND","Request":"APP_FIND","ConnectionID":"client-7","Command":"SENDDATA_RETURN"})",
        kClient);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, RelayFrame::Kind::SendDataReturn);
    EXPECT_EQ(frame->request, QStringLiteral("APP_FIND"));
    EXPECT_EQ(frame->code, QStringLiteral("DEVICE_NOT_FOUND"));

    // The command is the same as in a pen message; here the frame has the request PAIR_STATE and a
    // code instead of pen data.
    frame = readRelayFrame(
        R"({"Command":"SVR_BOARDCAST","ConnectionID":"client-7","Request":"PAIR_STATE","Code":"DEVICE_CONNECTED"})",
        kClient);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, RelayFrame::Kind::StatusBroadcast);
    EXPECT_EQ(frame->code, QStringLiteral("DEVICE_CONNECTED"));
}

TEST(RelayFrameTest, PenMessages)
{
    // Data is decoded twice. In the line break rows the outer text holds the legal escapes \r and
    // \n; the first decoding turns them into real control characters, which JSON forbids inside a
    // string, so they must be escaped again before the second. Inner text that cannot be read
    // still yields a pen message, with neither type nor value.
    const struct {
        const char* name;
        QByteArray data; // the "Data" member as JSON
        std::optional<qint64> type;
        std::optional<QJsonValue> value;
    } cases[] = {
        {"button", R"("{\"Type\":201,\"Value\":2}")", 201, QJsonValue(2)},
        {"type as text", R"("{\"Type\":\"203\",\"Value\":1}")", 203, QJsonValue(1)},
        {"no value", R"("{\"Type\":101}")", 101, std::nullopt},
        {"no type", R"("{\"Value\":1}")", std::nullopt, QJsonValue(1)},
        {"unused type", R"("{\"Type\":202,\"Value\":1}")", 202, QJsonValue(1)},
        {"unreadable", R"("{\"Type\":204,")", std::nullopt, std::nullopt},
        // Raw line breaks inside the pen's strings: carriage return with line feed, and alone.
        {"CR LF in text", "\"{\\\"Type\\\":204,\\\"Value\\\":{\\\"mode\\\":1,\\\"text\\\":\\\"one\\r\\ntwo\\\"}}\"",
            204,
            QJsonValue(
                QJsonObject {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), QStringLiteral("one\r\ntwo")}})},
        {"LF in text", "\"{\\\"Type\\\":204,\\\"Value\\\":{\\\"mode\\\":1,\\\"text\\\":\\\"one\\ntwo\\\"}}\"", 204,
            QJsonValue(
                QJsonObject {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), QStringLiteral("one\ntwo")}})},
    };
    for (const auto& c : cases) {
        const auto frame = readRelayFrame(penFrame(c.data), kClient);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(frame->kind, RelayFrame::Kind::PenMessage) << c.name;
        EXPECT_EQ(frame->penType, c.type) << c.name;
        EXPECT_EQ(frame->value, c.value) << c.name;
        // None of the rows has type 100, the one that carries device information.
        EXPECT_FALSE(frame->deviceInfo) << c.name;
    }
}

TEST(RelayFrameTest, DeviceInformationFillsTheRecordButTheDeviceId)
{
    const auto frame = readRelayFrame(
        penFrame(
            R"("{\"Type\":100,\"Value\":{\"DeviceModel\":\"LM-100\",\"FirmwareVer\":\"2.1\",\"AppVer\":\"1.4\",\"ProtocolVer\":3,\"ScanLang\":\"18\",\"RightHand\":0}}")"),
        kClient);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->deviceInfo);
    // The fields are given by position. The first is the device identifier, which the pen's
    // message does not contain; ScanLang arrives as the text "18" and is stored as the number 18.
    const TQDeviceInfoModel expected {
        QString(), QStringLiteral("LM-100"), QStringLiteral("2.1"), QStringLiteral("1.4"), 3, 18, 0};
    EXPECT_EQ(*frame->deviceInfo, expected);

    // Conversion does not go the other way: the number 5 is not accepted as a model name. One
    // unusable member and several absent ones still leave a record.
    const auto partial = readRelayFrame(penFrame(R"("{\"Type\":100,\"Value\":{\"DeviceModel\":5}}")"), kClient);
    ASSERT_TRUE(partial && partial->deviceInfo);
    EXPECT_TRUE(partial->deviceInfo->deviceModel.isNull());
    EXPECT_FALSE(partial->deviceInfo->protocolVer);
}

TEST(RelayFrameTest, EscapingTouchesOnlyControlCharactersInsideStrings)
{
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"{\"a\":\"x\"}", "{\"a\":\"x\"}"},
        {"{\n\t\"a\" :\r\n1}", "{\n\t\"a\" :\r\n1}"},
        {"{\"a\":\"x\r\ny\tz\"}", "{\"a\":\"x\\r\\ny\\tz\"}"},
        {"{\"a\":\"\x01\x1f\"}", "{\"a\":\"\\u0001\\u001f\"}"},
        {"{\"a\":\"q\\\"\n\"}", "{\"a\":\"q\\\"\\n\"}"},
        {"{\"a\":\"b\\\n\"}", "{\"a\":\"b\\\\\\n\"}"},
        {"{\"a\":\"\\\\\"}\n", "{\"a\":\"\\\\\"}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeControlCharactersInStrings(c.in), c.out) << c.in.toStdString();
}

} // namespace
