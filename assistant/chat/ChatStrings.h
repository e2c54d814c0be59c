#pragma once

// The translated chat's own texts live in the string table "Chat"; the texts it shares with the rest
// of the application (OK, Cancel, the room question) stay in the default table.

#include "foundation/text/StringAdditions.h"

#include <QString>

inline const QString kChatStringsTable = QStringLiteral("Chat");

inline QString chatLocalized(const QString& key)
{
    return StringAdditions::localizedFromTable(key, kChatStringsTable);
}
