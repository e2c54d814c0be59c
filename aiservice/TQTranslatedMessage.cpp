/*
 * Maps a message's ten language texts from keys spelt exactly like the members, and prints them in
 * the same order after the base class's text.
 */
#include "aiservice/TQTranslatedMessage.h"

#include "platform/core/StringFormat.h"

void TQTranslatedMessage::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    mapping.addAttribute(QStringLiteral("en"), &TQTranslatedMessage::en)
        .addAttribute(QStringLiteral("zh_tw"), &TQTranslatedMessage::zh_tw)
        .addAttribute(QStringLiteral("zh_cn"), &TQTranslatedMessage::zh_cn)
        .addAttribute(QStringLiteral("zh_hk"), &TQTranslatedMessage::zh_hk)
        .addAttribute(QStringLiteral("ja"), &TQTranslatedMessage::ja)
        .addAttribute(QStringLiteral("fr"), &TQTranslatedMessage::fr)
        .addAttribute(QStringLiteral("de"), &TQTranslatedMessage::de)
        .addAttribute(QStringLiteral("it"), &TQTranslatedMessage::it)
        .addAttribute(QStringLiteral("ko"), &TQTranslatedMessage::ko)
        .addAttribute(QStringLiteral("es"), &TQTranslatedMessage::es);
}

QString TQTranslatedMessage::description() const
{
    using namespace TQDescription;
    // Eleven placeholders take the base text and the ten languages, so a new language needs a
    // member, a mapping, a placeholder and an argument at the same position. With en "Hi" and the
    // rest null, the fields start "{en:Hi, zh_tw:(null)".
    return StringFormat::format(
        QStringLiteral("%@{en:%@, zh_tw:%@, zh_cn:%@, zh_hk:%@, ja:%@, fr:%@, de:%@, it:%@, ko:%@, es:%@}"),
        TQRestObject::description(), text(en), text(zh_tw), text(zh_cn), text(zh_hk), text(ja), text(fr), text(de),
        text(it), text(ko), text(es));
}
