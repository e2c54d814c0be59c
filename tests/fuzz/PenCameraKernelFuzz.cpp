// Feeds arbitrary bytes to the pen-camera kernel as a picture and its options: the first bytes give
// the depth, width, height, palette order and option record, the rest the pixels. The kernel answers
// one of its codes, and on success its result list ends within the buffer.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/GlimmetOptions.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGlimmetProcess.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Writes the first line's pieces as the layout-text reader would, bounded by the capacity.
int pieceReader(const BitmapPTR& /*page*/, PageNodePool& pool, const GlimmetOptions& /*options*/, uint8_t* hint,
    uint16_t* out, int32_t capacity)
{
    int32_t at = 0;
    const PageNode* group = GetFirstGroup(pool);
    const PageNode* line = group != nullptr ? group->firstChild : nullptr;
    for (const PageNode* p = line != nullptr ? line->firstChild : nullptr; p != nullptr && at + 7 < capacity;
         p = p->next) {
        for (const int16_t v : {p->box.left, p->box.top, p->box.right, p->box.bottom})
            out[at++] = static_cast<uint16_t>(v);
        out[at++] = 1;
        out[at++] = 'x';
    }
    out[at] = 0xFFFF;
    *hint = static_cast<uint8_t>(*hint % 4);
    return 1;
}

bool isKernelCode(int code)
{
    using namespace GlimmetResultCode;
    return (code >= 0 && code <= 4) || code == 20 || code == 36 || code == NoComponent || code == ListingFailed
        || code == GroupingFailed || code == RecognitionFailed || code == NoMemory || code == PoolFailed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    static constexpr int32_t kDepths[] = {1, 4, 8, 24};
    const int32_t depth = kDepths[data[0] & 3];
    const int32_t width = 1 + (data[1] | (data[2] & 1) << 8); // up to 512
    const int32_t height = 1 + (data[3] & 127); // up to 128
    GlimmetOptions options {};
    options.optionWord = static_cast<uint16_t>(data[4] << 8 | (data[5] & 0xF0));
    options.inputKind = static_cast<uint8_t>(data[6] & 0x30);
    options.selection = static_cast<uint16_t>((data[7] & 0xC0) << 8);
    const auto selector = static_cast<uint8_t>(data[8] & 1);
    BitmapPTR picture;
    if (!allocateBitmapPTR(picture, width, height, depth, 0, 0, kEnginePaletteRule))
        return 0;
    if (depth == 1 && (data[9] & 1) != 0) {
        std::memset(picture.palette, 0xFF, 3); // white first
        std::memset(picture.palette + 4, 0, 3);
    }
    const size_t pixelBytes = static_cast<size_t>(dibStride(width, depth)) * static_cast<size_t>(height);
    for (size_t at = 0; size > 10 && at < pixelBytes; at += size - 10)
        std::memcpy(picture.bits + at, data + 10, std::min(size - 10, pixelBytes - at));

    BitmapInfoHeader* packed = picture.header;
    GlimmetResult result;
    const int code = RunGlimmetProcess(&packed, options, selector, result, pieceReader);
    if (!isKernelCode(code) || packed != picture.header)
        __builtin_trap();
    if (code >= 1 && code <= 36) {
        if (result.values == nullptr
            || std::find(result.values.get(), result.values.get() + GlimmetResult::kValues, 0xFFFF)
                == result.values.get() + GlimmetResult::kValues)
            __builtin_trap();
    }
    releaseBitmapBlock(picture);
    return 0;
}
