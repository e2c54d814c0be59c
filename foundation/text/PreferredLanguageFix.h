#pragma once

// The application's own list of preferred languages (the setting "AppleLanguages", see
// platform/core/PreferredLanguages.h), which chooses the language of the bundle's texts from the next
// start on. Every change is written to the settings file at once. Callable from any thread.

#include <QString>
#include <QStringList>

#include <optional>

namespace PreferredLanguageFix {

// Puts the language first in the application's list (its own, else the system's): moved to the
// front when present; when absent the list holds only this language.
void setAppLanguage(const QString& language);

// Drops the application's own list; then, when the system's list holds the language, stores that
// list as the application's with the language at the front two: a language at position 2 or
// later changes places with position 1. The application keeps no list of its own when the
// system's lacks the language.
void fixPrefferedLanguagesWithDefaultLanguage(const QString& language);

// The list that fixPrefferedLanguagesWithDefaultLanguage() stores for the system's list, or none.
std::optional<QStringList> fixedPreferredLanguages(const QStringList& systemLanguages, const QString& language);

} // namespace PreferredLanguageFix
