/*
 * Edits the application's language list in QSettings, either by moving one language to the front
 * or by rebuilding the list from the system's. Both ways end in store(), which replaces the whole
 * list and syncs it at once.
 */
#include "foundation/text/PreferredLanguageFix.h"

#include "platform/core/PreferredLanguages.h"

#include <QSettings>

namespace PreferredLanguageFix {
namespace {

void store(const QStringList& languages)
{
    QSettings settings;
    settings.setValue(PreferredLanguages::kSettingKey, languages);
    settings.sync();
}

} // namespace

void setAppLanguage(const QString& language)
{
    QStringList languages = PreferredLanguages::forApplication();
    const qsizetype at = languages.indexOf(language);
    if (at >= 0)
        languages.move(at, 0);
    else
        languages = QStringList {language};
    store(languages);
}

std::optional<QStringList> fixedPreferredLanguages(const QStringList& systemLanguages, const QString& language)
{
    QStringList languages = systemLanguages;
    const qsizetype at = languages.indexOf(language);
    if (at < 0)
        return std::nullopt;
    // Positions 0 and 1 stay as they are; from {en, de, fr}, "fr" gives {en, fr, de}.
    if (at >= 2)
        languages.swapItemsAt(at, 1);
    return languages;
}

void fixPrefferedLanguagesWithDefaultLanguage(const QString& language)
{
    {
        // Removal comes first and unconditionally, so no old list survives when the system's lacks
        // the language and nothing is stored below.
        QSettings settings;
        settings.remove(PreferredLanguages::kSettingKey);
        settings.sync();
    }
    if (std::optional<QStringList> languages = fixedPreferredLanguages(PreferredLanguages::system(), language))
        store(*languages);
}

} // namespace PreferredLanguageFix
