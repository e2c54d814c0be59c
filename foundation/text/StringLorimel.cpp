/*
 * Fetches texts for an explicitly named language, given as a pen language number or as a folder
 * name. The number is first turned into a folder name, then both ways share one look-up with the
 * main bundle as fallback. The language set through setUserDefinedLanguage plays no part in it.
 */
#include "foundation/text/StringLorimel.h"

#include "foundation/text/StringLocalization.h"
#include "platform/core/Bundle.h"

namespace StringLorimel {
namespace {

QString languageFolderForPenLanguage(qint32 penLanguage)
{
    switch (penLanguage) {
    case 0:
        return QStringLiteral("zh-Hans");
    case 1:
    case 2:
        return QStringLiteral("zh-Hant");
    case 11:
        return QStringLiteral("de");
    case 12:
        return QStringLiteral("es");
    case 16:
        return QStringLiteral("fr");
    case 17:
        return QStringLiteral("it");
    case 18:
        return QStringLiteral("ja");
    case 19:
        return QStringLiteral("ko");
    // Negative and unlisted numbers end here too, so the folder name is never empty.
    default:
        return QStringLiteral("en");
    }
}

} // namespace

QString localizedStringForLanguage(const QString& key, qint32 penLanguage)
{
    return localizedStringForResourceName(key, languageFolderForPenLanguage(penLanguage));
}

QString localizedStringForResourceName(const QString& key, const QString& resourceName)
{
    if (std::optional<QString> text = StringLocalization::fromLanguageFolder(key, resourceName, kTable))
        return *text;
    return Bundle::mainBundle().localizedStringForKey(key, QString(), kTable);
}

} // namespace StringLorimel
