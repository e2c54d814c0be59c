/*
 * Turns a link's text into a room identifier and a test flag, refusing it at the first failed
 * check: the scheme, then both parameters, then the room's characters.
 */
#include "shell/startup/AitqLink.h"

#include <QUrl>
#include <QUrlQuery>

namespace AitqLinks {

namespace {

// Explicit ASCII ranges, since QChar::isLetterOrNumber would also take letters and digits of other
// scripts.
bool isRoomCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

} // namespace

std::optional<AitqLink> parse(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(kScheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("roomId")) || !query.hasQueryItem(QStringLiteral("testapi")))
        return std::nullopt;
    AitqLink link;
    // Decoded before the check, so an escaped character is judged as itself: "a%2Fb" becomes "a/b"
    // and is refused.
    link.roomID = query.queryItemValue(QStringLiteral("roomId"), QUrl::FullyDecoded);
    if (link.roomID.isEmpty() || !std::all_of(link.roomID.cbegin(), link.roomID.cend(), isRoomCharacter))
        return std::nullopt;
    link.testApi = boolValue(query.queryItemValue(QStringLiteral("testapi"), QUrl::FullyDecoded));
    return link;
}

bool boolValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n'))
        ++i;
    while (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    // A text that is empty or holds only blanks, signs and zeros ends here; " -07" stops at the 7
    // and gives true.
    if (i == text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace AitqLinks
