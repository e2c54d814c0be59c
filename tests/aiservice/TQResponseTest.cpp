/*
 * Checks how reply objects are filled from JSON text, copied, and turned back into descriptions or
 * JSON. The fields of a reply are set by a mapping that each reply type supplies, with nested
 * objects filled on the way down; a key that is absent leaves its member null. The tests feed in
 * small literal replies and read the members back, with assertions on the pointers before they are
 * followed.
 */
#include "aiservice/TQResponse.h"

#include <gtest/gtest.h>

namespace {

TEST(TQResponse, RoomReplyFillsTheRoomAndItsHistory)
{
    const auto reply = TQTChatInfoResponse::initWithJsonString(QStringLiteral(R"({
        "message": "OK", "status": 202,
        "data": {"id": "r1", "hostDisplayName": "Ann", "supportedLanguages": ["en", "ja"], "userLimit": 4,
                 "isRoomGuest": true, "token": "secret-room-token",
                 "connectionHistory": [{"additionalProp1": {"id": "u1", "isHostUser": true, "readAtMs": 12}}]}})"),
        nullptr);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 202);
    EXPECT_EQ(reply->message, QStringLiteral("OK"));
    ASSERT_TRUE(reply->data);
    EXPECT_EQ(reply->data->ID, QStringLiteral("r1"));
    EXPECT_EQ(reply->data->supportedLanguages, (QStringList {QStringLiteral("en"), QStringLiteral("ja")}));
    EXPECT_EQ(reply->data->userLimit, 4u);
    EXPECT_TRUE(reply->data->isRoomGuest);
    ASSERT_EQ(reply->data->connectionHistory.size(), 1);
    EXPECT_EQ(reply->data->connectionHistory[0]->additionalProp1->readAtMs, 12u);
    EXPECT_TRUE(reply->data->connectionHistory[0]->additionalProp1->isHostUser);
    // The room's token admits to the room: descriptions, which reach logs, do not show it.
    EXPECT_FALSE(reply->description().contains(QStringLiteral("secret-room-token")));
    // The identifier is still shown, so a log can tell which room is meant although the token is
    // held back.
    EXPECT_TRUE(reply->description().contains(QStringLiteral("ID:r1")));
}

TEST(TQResponse, IdentifierKeyIsLowerCase)
{
    // Keys are matched by case: the member is called ID but is filled from "id". The unknown key
    // is passed over without failing the reply, so the data object exists and its ID stays null.
    const auto reply = TQTChatInfoResponse::initWithJsonString(QStringLiteral(R"({"data":{"ID":"r1"}})"), nullptr);
    ASSERT_TRUE(reply && reply->data);
    EXPECT_TRUE(reply->data->ID.isNull());
}

TEST(TQResponse, StringResponseHasNoEnvelope)
{
    // The data here is a plain text, and the message and status beside it are dropped: they do not
    // come back when the object is written as JSON.
    const auto reply = TQStringResponse::initWithJsonString(
        QStringLiteral(R"({"message":"OK","status":200,"data":"gone"})"), nullptr);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, QStringLiteral("gone"));
    EXPECT_FALSE(reply->jsonStringWithError(nullptr).contains(QStringLiteral("status")));
}

TEST(TQResponse, VersionReplyFillsTheMacRelease)
{
    const auto reply = TQVersionResponse::initWithJsonString(
        QStringLiteral(
            R"({"status":200,"data":{"mac":{"version":"2.0.1","build":7,"supportOsVersion":{"major":12}}}})"),
        nullptr);
    ASSERT_TRUE(reply && reply->data && reply->data->mac);
    EXPECT_EQ(reply->data->mac->version, QStringLiteral("2.0.1"));
    EXPECT_EQ(reply->data->mac->build, 7u);
    EXPECT_EQ(reply->data->mac->supportOsVersion->major, 12u);
    // The reply names no "window" release, so that member stays unset while "mac" is filled.
    EXPECT_FALSE(reply->data->window);
    // The reply has no message, which the description writes as (null) and not as an empty text.
    EXPECT_TRUE(reply->description().contains(QStringLiteral("{message:(null), status:200}")));
}

TEST(TQResponse, TranslatedMessageFillsAllLanguagesAndDescribesThem)
{
    // Ten different values, so that two languages swapped in the mapping would show up in the
    // comparison.
    const auto reply = TQTranslationResponse::initWithJsonString(QStringLiteral(R"({"data":"x","translatedMessage":{
        "en":"1","zh_tw":"2","zh_cn":"3","zh_hk":"4","ja":"5","fr":"6","de":"7","it":"8","ko":"9","es":"10"}})"),
        nullptr);
    ASSERT_TRUE(reply && reply->translatedMessage);
    const TQTranslatedMessage& message = *reply->translatedMessage;
    EXPECT_EQ(QStringList({message.en, message.zh_tw, message.zh_cn, message.zh_hk, message.ja, message.fr, message.de,
                  message.it, message.ko, message.es}),
        QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // The description opens with the object's address, which changes from run to run, so only its
    // start and its end are compared.
    const QString description = message.description();
    EXPECT_TRUE(
        description.endsWith(QStringLiteral("{en:1, zh_tw:2, zh_cn:3, zh_hk:4, ja:5, fr:6, de:7, it:8, ko:9, es:10}")));
    EXPECT_EQ(message.en, QStringLiteral("1"));
    EXPECT_TRUE(description.startsWith(QStringLiteral("<TQTranslatedMessage: 0x")));
}

TEST(TQResponse, CopiesAreIndependentButShareHistoryEntries)
{
    TQTChatInfoResponse reply;
    reply.data = TQTChatInfo();
    reply.data->connectionHistory = {std::make_shared<TQTChatUserInfos>()};
    const auto copy = std::static_pointer_cast<TQTChatInfoResponse>(reply.copy());
    // The copy has a data object of its own, so this change must not reach the original. The
    // history list is copied as pointers: a change to an entry made through the copy would be seen
    // in both.
    copy->data->ID = QStringLiteral("changed");
    EXPECT_TRUE(reply.data->ID.isNull());
    EXPECT_EQ(copy->data->connectionHistory.value(0), reply.data->connectionHistory.value(0));
}

TEST(TQResponse, SubclassMappingsStartFromTheirBase)
{
    const RestObjectMapping translation = TQTranslationResponse::responseMapping();
    // Status and message belong to the base mapping. That they are filled here shows that the
    // subclass extends the base and does not replace it.
    const auto reply
        = TQTranslationResponse::initWithJsonString(QStringLiteral(R"({"status":5,"message":"m"})"), nullptr);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 5);
    EXPECT_EQ(translation.className(), QStringLiteral("TQTranslationResponse"));
    // Adding the subclass's own fields must leave the base mapping as it was, or the two would
    // compare equal.
    EXPECT_FALSE(translation == TQResponse::responseMapping());
}

} // namespace
