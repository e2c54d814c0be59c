#pragma once

// The add-bookmark sheet's texts, from the translation panel's string table.

#include "foundation/text/StringAdditions.h"

namespace BookmarkSheetText {

inline const QString kTable = QStringLiteral("TranslationView");

inline QString text(const QString& key)
{
    return StringAdditions::localizedFromTable(key, kTable);
}

} // namespace BookmarkSheetText
