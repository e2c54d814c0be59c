#pragma once

// Which files below a folder go into an archive, shared by the archive and its size estimate.
//
// Every item below the folder (a relative one is taken from the working folder) is visited at every
// depth, in the order the file system lists them.
// A file whose name begins with "." is skipped, and so is a file in a subfolder whose name
// contains one of the exclusion patterns (case-insensitively; an empty pattern matches nothing).
// Only that folder's own files are skipped: files in folders below it are tested against their own
// folder's name. Files directly in the folder are never excluded, and folders are never items.
// Links to files count as the files they point to; links to folders are not followed, and other
// special files (pipes, sockets, devices, broken links) are not items.

#include <QList>
#include <QString>
#include <QStringList>

struct ArchiveItem {
    QString path; // absolute
    QString relativePath; // "/"-separated, below the source folder
    qint64 size = 0;
};

QList<ArchiveItem> selectArchiveItems(const QString& sourceFolder, const QStringList& excludePatterns);
