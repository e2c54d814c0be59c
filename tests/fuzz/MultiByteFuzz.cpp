// Feeds arbitrary bytes to the text decoders: strict UTF-8 and the multibyte code pages to UTF-8,
// into outputs of several sizes.

#include "ocr/core/MultiByteToUtf8.h"
#include "ocr/core/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char16_t> units(size + 1);
    Utf8ToUtf16(units, data, size);
    Utf8ToUtf16(std::span(units).first(units.size() / 2), data, size);
    const std::span<const uint8_t> in(data, size);
    for (const size_t capacity : {size_t {0}, size_t {3}, size_t {16}, 3 * size + 4}) {
        std::vector<uint8_t> out(capacity);
        for (const uint32_t codePage : {932u, 936u, 950u, 28591u, 65001u})
            MultiByteToUtf8(out, in, codePage);
    }
    return 0;
}
