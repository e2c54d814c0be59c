/*
 * Maps a regular file into memory through open, fstat and mmap, and later releases the region with
 * munmap.
 */
#include "foundation/core/DataFileMapper.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <limits>

void* mapDataFileReadOnly(const char* path, const char* /*mappingName*/, void** /*handle*/, int32_t* size)
{
    if (path == nullptr || size == nullptr)
        return nullptr;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status { };
    // An empty file is refused as well, because mmap fails for a length of zero.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0
        || status.st_size > std::numeric_limits<int32_t>::max()) {
        ::close(fd);
        return nullptr;
    }
    // The mapping stays valid after its descriptor is closed, so the descriptor can go at once.
    void* region = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (region == MAP_FAILED)
        return nullptr;
    *size = static_cast<int32_t>(status.st_size);
    return region;
}

int unmapDataFile(void* region, void* /*handle*/, int32_t size)
{
    if (region == nullptr)
        return 0;
    return ::munmap(region, static_cast<size_t>(static_cast<uint32_t>(size)));
}
