/*
 * Checks the folder on disk at each call, answering the unchanged path or nothing.
 */
#include "platform/core/FolderPermission.h"

#include <QFileInfo>

namespace FolderPermission {

QString requestFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable() ? folder : QString();
}

} // namespace FolderPermission
