#pragma once

// The recognition languages of the OCR facade by their "MLS_" keys: the key-to-mask list that
// modeMaskFromString walks (41 keys, in the order they are compared), the language table of the
// languages the engine offers (37 keys), and the key of a mode mask. Plain constant data, read from
// any thread without a lock.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace OcrLanguageTables {

// The mask of the first key of the list whose display name (its text in the default string table)
// equals the given key's; 0 when none does. Comparing display names lets a translated key stand
// for its language.
uint32_t modeMaskFromString(const QString& mlsLanguageID);

// The key of the mask's language code (bits 0-6) with its orientation (bit 12 before bit 13) and
// variant (bit 17) forms; empty for a code that has no key (0, 26, 29, above 33).
QString stringFromModeMask(uint32_t modeMask);

// Key -> mask of the languages the engine offers. Korean and the alphabetic languages carry their
// bare language code; Chinese and Japanese their orientation and variant bits.
const QMap<QString, uint32_t>& availableLanguages();

// The keys of availableLanguages(), sorted ordinally (a key before its longer forms).
const QStringList& availableLanguageKeys();

} // namespace OcrLanguageTables
