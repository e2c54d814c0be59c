#pragma once

// Where and how a room's export lands on disk: the default folder "AI Lorimel" in the user's
// documents, made for the owner alone; file names that the page gave reduced to a plain name inside
// the chosen folder; and texts written whole or not at all.
//
// Plain functions; any thread.

#include "platform/core/Error.h"

#include <QString>

namespace ChatExportFiles {

inline const QString kErrorDomain = QStringLiteral("ChatExportFiles");
inline const QString kFolderName = QStringLiteral("AI Lorimel");

// "<documents>/AI Lorimel"; empty when the system names no documents folder.
QString defaultFolder();

// Makes the folder, with the folders above it, when it is missing; the folder itself is readable by
// its owner alone. Null when it exists afterwards, else the error.
ErrorPtr makeFolder(const QString& path);

// The name as a plain file name: its last path component with control characters removed, never "~"
// expanded; the fallback when nothing usable is left ("", ".", "..").
QString safeFileName(const QString& name, const QString& fallback);

// Writes the text in UTF-8 to the path through a temporary file renamed into place, so that a reader
// never sees half of it and a failure leaves an existing file as it was. Null on success.
ErrorPtr saveText(const QString& text, const QString& path);

} // namespace ChatExportFiles
