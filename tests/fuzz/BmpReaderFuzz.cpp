// Feeds arbitrary bytes to the BMP reader as a file (through an in-memory file descriptor) and
// writes back what it accepts.

#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int memoryFile()
{
    static const int fd = memfd_create("bmp-fuzz", 0);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memoryFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    BitmapPTR bitmap;
    if (ReadBmpFile(path, bitmap) == 0) {
        if (WriteBmpFile("/dev/null", bitmap) != 0)
            std::abort();
        ReleaseBitmapPtrBlock(&bitmap);
    } else if (bitmap.header != nullptr) {
        std::abort(); // a refused file leaves no block behind
    }
    return 0;
}
