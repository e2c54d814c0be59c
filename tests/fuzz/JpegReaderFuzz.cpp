// Feeds arbitrary bytes to the JPEG reader, as colour and with the grey flag.

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const bool grey : {false, true}) {
        BitmapPTR* bitmap = ReadJpegMemory(data, size, 1, grey);
        if (bitmap != nullptr)
            FreeBitmapPtrRecord(bitmap);
    }
    return 0;
}
