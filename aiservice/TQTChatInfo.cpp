/*
 * Maps the room records from JSON and prints them. The records nest: a room holds a list of
 * history entries and an entry holds up to three participants. A description works down the same
 * way, each record calling description() on those inside it. Each mapping adds the base class's
 * keys before its own.
 */
#include "aiservice/TQTChatInfo.h"

#include "platform/core/StringFormat.h"

#include <QStringList>

void TQTChatUserInfo::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    // The JSON key is the lower-case "id" while the member and the description use ID, so a change
    // to one name must leave the other alone.
    mapping.addAttribute(QStringLiteral("id"), &TQTChatUserInfo::ID, QStringLiteral("ID"))
        .addAttribute(QStringLiteral("isHostUser"), &TQTChatUserInfo::isHostUser)
        .addAttribute(QStringLiteral("language"), &TQTChatUserInfo::language)
        .addAttribute(QStringLiteral("userName"), &TQTChatUserInfo::userName)
        .addAttribute(QStringLiteral("readAtMs"), &TQTChatUserInfo::readAtMs)
        .addAttribute(QStringLiteral("isOnline"), &TQTChatUserInfo::isOnline);
}

QString TQTChatUserInfo::description() const
{
    using namespace TQDescription;
    // The flags go through "%d" and the time through "%td"; a placeholder must keep matching the
    // kind of the value at its position.
    return StringFormat::format(
        QStringLiteral("%@{ID:%@, isHostUser:%d, language:%@, userName:%@, readAtMs:%td, isOnline:%d}"),
        TQRestObject::description(), text(ID), isHostUser, text(language), text(userName), readAtMs, isOnline);
}

void TQTChatUserInfos::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    // Each participant is a record under its own fixed key; one sent under any other key is not
    // mapped here.
    mapping.addRelationship(QStringLiteral("additionalProp1"), &TQTChatUserInfos::additionalProp1)
        .addRelationship(QStringLiteral("additionalProp2"), &TQTChatUserInfos::additionalProp2)
        .addRelationship(QStringLiteral("additionalProp3"), &TQTChatUserInfos::additionalProp3);
}

QString TQTChatUserInfos::description() const
{
    using namespace TQDescription;
    return StringFormat::format(QStringLiteral("%@{additionalProp1:%@, additionalProp2:%@, additionalProp3:%@}"),
        TQRestObject::description(), record(additionalProp1), record(additionalProp2), record(additionalProp3));
}

void TQTChatInfo::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    // connectionHistory is a relationship because its entries are records, while
    // supportedLanguages, a list of plain texts, is an attribute.
    mapping.addAttribute(QStringLiteral("createTChatAction"), &TQTChatInfo::createTChatAction)
        .addAttribute(QStringLiteral("hostDisplayName"), &TQTChatInfo::hostDisplayName)
        .addAttribute(QStringLiteral("hostLanguage"), &TQTChatInfo::hostLanguage)
        .addAttribute(QStringLiteral("supportedLanguages"), &TQTChatInfo::supportedLanguages)
        .addAttribute(QStringLiteral("userLimit"), &TQTChatInfo::userLimit)
        .addRelationship(QStringLiteral("connectionHistory"), &TQTChatInfo::connectionHistory)
        .addAttribute(QStringLiteral("id"), &TQTChatInfo::ID, QStringLiteral("ID"))
        .addAttribute(QStringLiteral("baseUrl"), &TQTChatInfo::baseUrl)
        .addAttribute(QStringLiteral("token"), &TQTChatInfo::token)
        .addAttribute(QStringLiteral("isRoomGuest"), &TQTChatInfo::isRoomGuest);
}

QString TQTChatInfo::description() const
{
    using namespace TQDescription;
    QStringList history;
    // An entry is a shared pointer and is tested before use; a null one still keeps its place in
    // the list. Two entries with the second null print as the first one's text, a comma and
    // "(null)", all in parentheses.
    for (const auto& entry : connectionHistory)
        history << (entry ? entry->description() : QStringLiteral("(null)"));
    // The room token admits whoever holds it to the room, so descriptions (which end up in logs) only
    // tell whether there is one.
    const QVariant shownToken = token.isEmpty() ? text(token) : QVariant(QStringLiteral("<hidden>"));
    // shownToken takes the place of token in the arguments; passing token itself would print the
    // secret. An empty history or language list prints as "()".
    return StringFormat::format(QStringLiteral("%@{createTChatAction:%@, hostDisplayName:%@, hostLanguage:%@, "
                                               "supportedLanguages:%@, userLimit:%td, connectionHistory:%@, ID:%@, "
                                               "baseUrl:%@, token:%@, isRoomGuest:%d}"),
        TQRestObject::description(), text(createTChatAction), text(hostDisplayName), text(hostLanguage),
        texts(supportedLanguages), userLimit, texts(history), text(ID), text(baseUrl), shownToken, isRoomGuest);
}
