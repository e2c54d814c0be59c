#pragma once

// The ordered list of languages the user prefers, as language tags ("en", "zh-Hant-TW", "ko").
// The system's list comes from the locale settings of the session (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG); the application may keep its own list under the setting "AppleLanguages",
// which then comes first, as on the platform the application was designed for.
// Callable from any thread once the application object exists (the settings need its names).

#include <QString>
#include <QStringList>

namespace PreferredLanguages {

inline const QString kSettingKey = QStringLiteral("AppleLanguages");

// The session's languages, most preferred first, one tag per language; "en" when the session
// names none (the C locale).
QStringList system();

// The application's own list when it keeps one, else the system's.
QStringList forApplication();

} // namespace PreferredLanguages
