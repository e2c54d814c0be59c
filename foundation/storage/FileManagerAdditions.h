#pragma once

// File and folder operations of the stores: directories, copy, move and remove, sizes and free
// disk space. Failures answer false (or 0) and put an error in the slot when one is given: domain
// kPOSIXErrorDomain, the system's error number as the code, and a reason that names the operation,
// the path and the system's message. A slot's earlier error is replaced, never chained.
// All functions are reentrant; they act on the file system as it is at the call.

#include "platform/core/Error.h"

#include <QString>

namespace FileManagerAdditions {

// The platform's domain of system error numbers (errno).
inline const QString kPOSIXErrorDomain = QStringLiteral("NSPOSIXErrorDomain");

// Creates the directory with every missing parent; true when it exists as a directory afterwards.
bool createDirectoryAtPath(const QString& path, ErrorPtr* error = nullptr);

// Removes every entry inside the directory, stopping at the first failure; the directory stays.
bool removeContentsAtPath(const QString& path, ErrorPtr* error = nullptr);

// Copies a file or a whole folder; refuses an existing destination.
bool copyItemAtPath(const QString& path, const QString& toPath, ErrorPtr* error = nullptr);

// Moves a file or a whole folder, across file systems too; refuses an existing destination. The
// source goes only once the copy is complete.
bool moveItemAtPath(const QString& path, const QString& toPath, ErrorPtr* error = nullptr);

// Removes a file or a whole folder; a missing item is an error.
bool removeItemAtPath(const QString& path, ErrorPtr* error = nullptr);

// The sizes of every item below the folder at every depth, folders with their own size entry and
// links with theirs (links are not followed); 0 for an empty or missing folder.
quint64 folderSize(const QString& path);

// Free bytes available to this user on the file system that holds the path, or, when the path is
// not an existing directory, its nearest existing ancestor; 0 when there is none.
quint64 diskFreeSizeWithPath(const QString& path);

// True when the user's documents folder has at least that many free bytes.
bool hasEnoughDiskSpaceWithSize(quint64 size);

// The file's size in bytes (0 for a folder); 0 on failure. The slot, when given, receives the error
// or is cleared on success.
quint64 fileSizeWithPath(const QString& path, ErrorPtr* error = nullptr);

} // namespace FileManagerAdditions
