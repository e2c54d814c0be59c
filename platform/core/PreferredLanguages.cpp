#include "platform/core/PreferredLanguages.h"

#include <QLocale>
#include <QSettings>

namespace PreferredLanguages {

QStringList system()
{
    // The session's list names most languages several times ("en", "en-Latn-US", "en-US");
    // one tag per language, the first given, is the form the platform's list has.
    QStringList languages;
    QList<QLocale> seen;
    for (const QString& tag : QLocale::system().uiLanguages()) {
        const QLocale locale(tag);
        if (locale.language() == QLocale::C || seen.contains(locale))
            continue;
        seen.append(locale);
        languages.append(tag);
    }
    if (languages.isEmpty())
        languages.append(QStringLiteral("en"));
    return languages;
}

QStringList forApplication()
{
    const QStringList own = QSettings().value(kSettingKey).toStringList();
    return own.isEmpty() ? system() : own;
}

} // namespace PreferredLanguages
