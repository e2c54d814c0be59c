// One Turkish pen-camera strip through the whole kernel (copy, binarisation, line re-segmentation,
// components, noise, grouping, reading) against reading the pen's line already cut out: the same
// binarised page and the kept line's pieces handed straight to the layout-text entry point. Before
// timing, both must give the same result list on every strip. `ratio` is the kernel's time over the
// reading's: what grouping the picture adds to reading its line.

#include "bench/SideBySide.h"
#include "ocr/assembly/EngineAssembly.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/LayoutTextRecognition.h"
#include "ocr/image/GroupTree.h"
#include "ocr/image/PackedDib.h"
#include "ocr/pencam/CGlimmetProcess.h"
#include "tools/pen_strip/PenStrip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kStrips = 5;

// What the kernel handed its reader on the last run: the page and the kept line's pieces.
struct CutLine {
    BitmapInfoHeader* page = nullptr;
    std::vector<PageBox> pieces;
};
CutLine* g_capture = nullptr;

int capturingReader(const BitmapPTR& page, PageNodePool& pool, const GlimmetOptions& options, uint8_t* hint,
    uint16_t* out, int32_t capacity)
{
    if (g_capture != nullptr) {
        g_capture->page = DuplicatePackedImage(page.header);
        for (const PageNode* p = GetFirstGroup(pool)->firstChild->firstChild; p != nullptr; p = p->next)
            g_capture->pieces.push_back(p->box);
    }
    return OcrRecognizeLayoutText(page, pool, options, hint, out, capacity);
}

// Both result lists agree up to and with their end mark.
bool sameList(const uint16_t* a, const uint16_t* b)
{
    for (int32_t at = 0; at < GlimmetResult::kValues;) {
        if (a[at] != b[at])
            return false;
        if (a[at] == 0xFFFF || at + 4 >= GlimmetResult::kValues)
            return true;
        const int32_t end = std::min(at + 5 + a[at + 4], GlimmetResult::kValues);
        for (; at < end; ++at) {
            if (a[at] != b[at])
                return false;
        }
    }
    return true;
}

// Reads the cut line: a tree of one group and one line holding the pieces.
int readCutLine(const CutLine& line, PageNodePool& pool, const GlimmetOptions& options, uint16_t* out)
{
    while (pool.firstTop != nullptr)
        FreeGroupTopNode(pool, pool.firstTop);
    PageNode* group = InsertGroupBlockNode(pool, nullptr, nullptr, PageBox {}, 0);
    PageNode* node = InsertGroupLineNode(pool, group, nullptr, nullptr, PageBox {}, 0);
    PageNode* last = nullptr;
    for (const PageBox& box : line.pieces)
        last = InsertGroupCharNode(pool, node, last, nullptr, box, 0);
    RecomputeGroupBox(pool, node);
    RecomputeGroupBox(pool, group);
    uint8_t hint = 18;
    const BitmapPTR page = bitmapOfPackedDib(line.page);
    return OcrRecognizeLayoutText(page, pool, options, &hint, out, GlimmetResult::kValues);
}

void BM_PenStripThroughKernel(benchmark::State& state)
{
    ocrEngineState().reset();
    InstallOcrEngineStages(ocrEngineState());
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    GlimmetOptions options {};
    options.optionWord = static_cast<uint16_t>((stripLanguageCode(StripScript::Turkish) + 1) << 8);
    options.inputKind = GlimmetOrientation::Horizontal;
    std::vector<BitmapPTR> pictures;
    std::vector<CutLine> lines(kStrips);
    PageNodePool pool {};
    bool ready = CreateGroupNodePool(pool, 1000, 500) == 1;
    std::vector<uint16_t> reference(GlimmetResult::kValues);
    for (uint32_t i = 0; i < kStrips && ready; ++i) {
        PenStrip strip;
        BitmapPTR picture {};
        ready = drawPenStrip(StripScript::Turkish, i + 1, strip) && strip.toBitmap(picture);
        pictures.push_back(picture);
        BitmapInfoHeader* packed = picture.header;
        GlimmetResult result;
        g_capture = &lines[i];
        const int code = RunGlimmetProcess(&packed, options, 1, result, capturingReader);
        g_capture = nullptr;
        ready = ready && code >= 1 && code <= 36 && lines[i].page != nullptr
            && readCutLine(lines[i], pool, options, reference.data()) >= 0
            && sameList(result.values.get(), reference.data());
    }
    if (!ready) {
        state.SkipWithError("the strips cannot be drawn, or the kernel and the cut line's reading disagree");
    } else {
        runSideBySide(
            state,
            [&] {
                for (BitmapPTR& picture : pictures) {
                    BitmapInfoHeader* packed = picture.header;
                    GlimmetResult result;
                    benchmark::DoNotOptimize(RunGlimmetProcess(&packed, options, 1, result, OcrRecognizeLayoutText));
                }
            },
            [&] {
                for (const CutLine& line : lines)
                    benchmark::DoNotOptimize(readCutLine(line, pool, options, reference.data()));
            });
        state.counters["strips"] = kStrips;
    }
    for (BitmapPTR& picture : pictures)
        releaseBitmapBlock(picture);
    for (CutLine& line : lines)
        std::free(line.page);
    FreeGroupNodePool(pool);
    ocrEngineState().reset();
}
BENCHMARK(BM_PenStripThroughKernel)->Unit(benchmark::kMillisecond);

} // namespace
