// Feeds arbitrary bytes to the 7z reader as an archive and extracts it into memory. The checksums
// of the signature header and of the next header are made to fit first, or nearly every mutation
// would stop there; the data's own checksums stay as they are.

#include "foundation/archive/sevenzip/SevenZipBytes.h"
#include "foundation/archive/sevenzip/SevenZipReader.h"

#include <lzma.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class DiscardingReceiver : public SevenZipEntryReceiver {
public:
    void beginEntry(const SevenZipEntry&) override { }
    void writeData(std::span<const uint8_t>) override { }
    void endEntry() override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int descriptor = ::memfd_create("fuzz-7z", 0);
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= 32) {
        const uint64_t offset = sevenZipGetUInt64(&bytes[12]);
        const uint64_t length = sevenZipGetUInt64(&bytes[20]);
        if (offset <= size - 32 && length <= size - 32 - offset)
            sevenZipPutUInt32(&bytes[28], lzma_crc32(&bytes[32 + offset], length, 0));
        sevenZipPutUInt32(&bytes[8], lzma_crc32(&bytes[12], 20, 0));
    }
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, bytes.data(), size, 0) != static_cast<ssize_t>(size))
        return 0;

    SevenZipReader reader;
    if (!reader.open("/proc/self/fd/" + std::to_string(descriptor), u"pw").ok())
        return 0;
    DiscardingReceiver receiver;
    reader.extract(receiver, {});
    return 0;
}
