/*
 * Looks up interface texts, preferring a language chosen at run time over the main bundle's own
 * choice. setUserDefinedLanguage stores the language in a process-wide value under a mutex, and
 * localizedFromTable without a bundle reads it on each call, so a change affects later look-ups
 * only. Texts already fetched stay as they are.
 */
#include "foundation/text/StringAdditions.h"

#include "foundation/text/StringLocalization.h"
#include "platform/core/Bundle.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct UserDefinedLanguage {
    QMutex mutex;
    QString language;
};

UserDefinedLanguage& userDefinedLanguage()
{
    // Made on first use, which C++ guarantees to happen once even with several threads.
    static UserDefinedLanguage instance;
    return instance;
}

} // namespace

namespace StringLocalization {

std::optional<QString> fromLanguageFolder(const QString& key, const QString& language, const QString& table)
{
    if (language.isEmpty())
        return std::nullopt;
    const QString folder = Bundle::mainBundle().pathForResource(language, QStringLiteral("lproj"));
    const Bundle* bundle = Bundle::bundleWithPath(folder);
    if (!bundle)
        return std::nullopt;
    return bundle->localizedStringForKey(key, QString(), table);
}

} // namespace StringLocalization

namespace StringAdditions {

void setUserDefinedLanguage(const QString& language)
{
    UserDefinedLanguage& state = userDefinedLanguage();
    QMutexLocker lock(&state.mutex);
    state.language = language;
}

QString localized(const QString& key)
{
    return localizedFromTable(key, QString());
}

QString localizedFromTable(const QString& key, const QString& table)
{
    // The language is copied inside the inner block so that the mutex is free again before the
    // bundles are searched.
    QString language;
    {
        UserDefinedLanguage& state = userDefinedLanguage();
        QMutexLocker lock(&state.mutex);
        language = state.language;
    }
    // Only a missing folder or an empty language leads on to the main bundle; a key absent from
    // the folder's table does not.
    if (std::optional<QString> text = StringLocalization::fromLanguageFolder(key, language, table))
        return *text;
    return localizedFromTable(key, table, Bundle::mainBundle());
}

QString localizedFromTable(const QString& key, const QString& table, const Bundle& bundle)
{
    return bundle.localizedStringForKey(key, QString(), table);
}

} // namespace StringAdditions
