// Feeds arbitrary bytes to the Arabic word image test as a 1-bit page with word boxes: the page
// from the first four bytes (FuzzLinePage.h), data[4] the number of characters (1 to 16), then four
// signed bytes a character (left, width, bottom, height, from one and a half times the byte), which
// may reach past the page's edges; the pixels follow.

#include "ocr/dispatch/ArabicWordImage.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const size_t count = 1 + data[4] % 16;
    const size_t header = 5 + 4 * count;
    BitmapPTR page;
    if (size < header || !fuzzLinePage(data, size, header, page))
        return 0;
    ArabicWordRecord word;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = data + 5 + 4 * i;
        const int32_t left = 3 * static_cast<int8_t>(b[0]) / 2;
        const int32_t bottom = 3 * static_cast<int8_t>(b[2]) / 2;
        const PageBox box {static_cast<int16_t>(left), static_cast<int16_t>(bottom + b[3] * 3 / 2),
            static_cast<int16_t>(left + b[1] * 3 / 2), static_cast<int16_t>(bottom)};
        word.box = i == 0 ? box
                          : PageBox {std::min(word.box.left, box.left), std::max(word.box.top, box.top),
                              std::max(word.box.right, box.right), std::min(word.box.bottom, box.bottom)};
        word.chars.push_back({box, 0});
    }
    const int answer = IsJoinedArabicWord(word, page);
    releaseBitmapBlock(page);
    if (answer != 0 && answer != 1)
        __builtin_trap();
    return 0;
}
