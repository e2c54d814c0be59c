#pragma once

// What tells one version of a file from another, for those who keep a file mapped between uses: a
// file replaced, removed, or rewritten to another size or time no longer matches what was mapped.
// Qt-free; reentrant.

#include <sys/stat.h>

#include <optional>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};

    bool operator==(const FileIdentity& other) const;
};

// None when the file cannot be looked at (missing, no access).
std::optional<FileIdentity> fileIdentityOf(const char* path);
