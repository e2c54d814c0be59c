#pragma once

// A tmpfs of a few KiB mounted over a folder, for tests of a full disk. Mounting needs root: without
// that right the test skips, except under CI, which runs as root; any other failure fails the test.

#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

// 0 once mounted, else the failure's errno.
inline int mountSmallTmpfs(const QString& folder, const char* options)
{
    return ::mount("tmpfs", qPrintable(folder), "tmpfs", 0, options) == 0 ? 0 : errno;
}

inline void unmountSmallTmpfs(const QString& folder)
{
    ::umount2(qPrintable(folder), MNT_DETACH);
}

// Like GTEST_SKIP, it returns from the calling function: use it in SetUp or a test body.
#define MOUNT_SMALL_TMPFS_OR_SKIP(folder, options)                                                                     \
    do {                                                                                                               \
        const int mountFailure = mountSmallTmpfs((folder), (options));                                                 \
        SKIP_UNLESS_AVAILABLE(mountFailure != EPERM && mountFailure != EACCES, "the right to mount a tmpfs (root)");   \
        ASSERT_EQ(mountFailure, 0) << std::strerror(mountFailure);                                                     \
    } while (false)
