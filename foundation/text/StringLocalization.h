#pragma once

// The look-up that localized() and the application's own localisation wrappers share.

#include <QString>

#include <optional>

namespace StringLocalization {

// The key's text from the table in the main bundle's folder "<language>.lproj", opened as a
// bundle of its own (so a key it lacks comes back as the key); none when the language is empty
// or the bundle has no such folder.
std::optional<QString> fromLanguageFolder(const QString& key, const QString& language, const QString& table);

} // namespace StringLocalization
