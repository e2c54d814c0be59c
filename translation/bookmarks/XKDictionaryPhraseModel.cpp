/*
 * Prints a phrase for logs, resolving the number of its translate source to a name through a fixed
 * table.
 */
#include "translation/bookmarks/XKDictionaryPhraseModel.h"

#include "platform/core/StringFormat.h"

#include <QStringList>

QString XKDictionaryPhraseModel::translateSourceName(qint64 translateSourceType)
{
    // The position in the list is the type value: 0 gives "Google", 11 gives "Lingoes". Inserting
    // or reordering names would relabel existing values.
    static const QStringList names
        = {QStringLiteral("Google"), QStringLiteral("Yahoo"), QStringLiteral("Bing"), QStringLiteral("Naver"),
            QStringLiteral("Offline"), QStringLiteral("TranStar"), QStringLiteral("Collins"), QStringLiteral("Oxford"),
            QStringLiteral("DrEye"), QStringLiteral("Baidu"), QStringLiteral("StarDict"), QStringLiteral("Lingoes")};
    if (translateSourceType < 0 || translateSourceType >= names.size())
        return QStringLiteral("Unknown");
    return names[translateSourceType];
}

QString XKDictionaryPhraseModel::description() const
{
    // The phonetics and optionString are left out of the text. The source name is added in a
    // second step below.
    const QString fields = StringFormat::format(
        QStringLiteral(
            "\nsourcePhrase:%@\ntargetPhrase:%@\nsourceLanguage:%@\ntargetLanguage:%@\nspecialDictionaryName:%@"
            "\nsearchCount:%ld"),
        sourcePhrase, targetPhrase, sourceLanguage, targetLanguage, specialDictionaryName, searchCount);
    return StringFormat::format(
        QStringLiteral("%@\ntranslateSource:%@\n"), fields, translateSourceName(translateSourceType));
}
