// Feeds arbitrary bytes to the pen-camera entry points that take outside bytes: the first byte picks
// the form. 0: the rest is a BMP file in memory. 1: the next bytes give an RGBA picture's width and
// height and a claimed row span, the rest its rows. 2: the rest is an outside box list regrouped
// over a small picture. A stand-in kernel answers the turn type in the input's last byte with a flat
// result made of the input, so that the result readers see arbitrary values too. Whatever the
// entry points write stays within the output they are given, and the caller's bytes are unchanged.

#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/glimmet/SinglePhraseEntries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

std::span<const uint8_t> g_input;

class FuzzKernel final : public GlimmetKernel {
public:
    int32_t runProcess(BitmapInfoHeader**, const GlimmetOptions&, uint8_t, GlimmetFlatResult& result) override
    {
        result.values = static_cast<uint16_t*>(std::calloc(kFlatResultUnits, sizeof(uint16_t)));
        if (result.values == nullptr)
            return GlimmetCode::NoMemory;
        std::memcpy(result.values, g_input.data(), std::min(g_input.size(), kFlatResultBytes));
        return g_input.empty() ? 1 : g_input.back() % 7;
    }

    int32_t binarize(const BitmapInfoHeader*, BitmapInfoHeader**, int32_t) override { return -1; }
};

constexpr OcrModeMask kEnglish = 5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static FuzzKernel kernel;
    ocrEngineState().values.glimmetKernel = &kernel;
    g_input = std::span<const uint8_t>(data, size);
    const std::vector<uint8_t> before(data, data + size);
    // The output has a guard after the capacity handed over.
    constexpr size_t kCapacity = 64;
    std::vector<uint16_t> output(kCapacity + 8, 0xBEEF);
    const std::span<uint16_t> handed(output.data(), kCapacity);
    const std::span<const uint8_t> rest(data + 1, size - 1);
    std::vector<uint8_t> rows(64 * 64 * 4, 0xFF);
    UprightPicture upright;
    upright.rows = rows;

    switch (data[0] % 3) {
    case 0:
        OcrRecognizeSinglePhraseFromBmpImage(rest, kEnglish, 1032, 0, handed, &upright);
        break;
    case 1: {
        if (rest.size() < 4)
            break;
        const int32_t width = static_cast<int8_t>(rest[0]);
        const int32_t height = static_cast<int8_t>(rest[1]);
        const size_t claimed = std::min<size_t>(rest.size() - 4, static_cast<size_t>(rest[2]) * 16);
        OcrRecognizeSinglePhrase(
            {width, height, 32, rest.subspan(4, claimed)}, kEnglish, 1031, rest[3] & 1, handed, &upright);
        break;
    }
    default: {
        std::vector<uint16_t> list(rest.size() / 2);
        if (!list.empty())
            std::memcpy(list.data(), rest.data(), list.size() * 2);
        std::vector<uint8_t> picture(48 * 4 * 24, 0xFF);
        OcrExtractLineRects({48, 24, 32, picture}, kEnglish, 1032, 0, list, handed);
        break;
    }
    }
    for (size_t at = kCapacity; at < output.size(); ++at)
        if (output[at] != 0xBEEF)
            __builtin_trap();
    if (!std::equal(before.begin(), before.end(), data))
        __builtin_trap();
    ocrEngineState().reset();
    return 0;
}
