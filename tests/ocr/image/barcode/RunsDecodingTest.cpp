#include "ocr/image/barcode/BarcodeDecoders.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RunsCase {
    const char* what;
    std::vector<int32_t> runs;
    BarcodeSymbologyMask mask;
};

// A run list given again is answered from what was kept, and anything else is decoded anew: every
// answer, and every slot written into slots that start empty, is the decoders' own. A list kept
// from an earlier call must not answer for one that differs in a run, in its length or in the mask.
TEST(RunsDecoding, AnswersEveryListAsTheDecodersDo)
{
    const std::vector<int32_t> interleaved = zintRuns("C25INTER", "20240517", 3);
    const std::vector<int32_t> codabar = zintRuns("CODABAR", "A1234B", 2);
    std::vector<int32_t> oneRunWider = interleaved;
    oneRunWider[20] += 6;
    const std::vector<int32_t> shorter(interleaved.begin(), interleaved.end() - 1);
    const RunsCase cases[] = {
        {"a code", interleaved, kBarcodeAllSymbologies},
        {"the same code again", interleaved, kBarcodeAllSymbologies},
        {"its symbology masked off", interleaved, kBarcodeAllSymbologies & ~kBarcodeInterleaved2of5},
        {"the code once more", interleaved, kBarcodeAllSymbologies},
        {"one run wider", oneRunWider, kBarcodeAllSymbologies},
        {"one run short", shorter, kBarcodeAllSymbologies},
        {"another code", codabar, kBarcodeAllSymbologies},
        {"that code again", codabar, kBarcodeAllSymbologies},
        {"no runs", {}, kBarcodeAllSymbologies},
    };
    RunsDecoding decoding;
    int32_t readings = 0;
    for (const RunsCase& c : cases) {
        DecoderSlots direct {};
        const uint32_t expected
            = ReadRunsWithDecoders(direct, c.runs.data(), static_cast<int32_t>(c.runs.size()), c.mask);
        DecoderSlots kept {};
        const uint32_t read = decoding.read(kept, c.runs.data(), static_cast<int32_t>(c.runs.size()), c.mask);
        EXPECT_EQ(read, expected) << c.what;
        EXPECT_EQ(kept.texts, direct.texts) << c.what;
        EXPECT_EQ(kept.scores, direct.scores) << c.what;
        readings += read != 0 ? 1 : 0;
    }
    // The codes read where their symbology is in the mask, and nothing else does.
    EXPECT_EQ(readings, 5);
}

} // namespace
