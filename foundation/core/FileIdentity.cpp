/*
 * Reads a file's identity through stat, which follows symbolic links, and compares two identities
 * field by field.
 */
#include "foundation/core/FileIdentity.h"

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> fileIdentityOf(const char* path)
{
    struct stat info { };
    if (!path || ::stat(path, &info) != 0)
        return std::nullopt;
    // The nanoseconds kept here tell apart rewrites within one second.
    return FileIdentity {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}
