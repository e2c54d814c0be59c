// CJK line finding on an A4 page at 300 dpi (2480 x 3508) of 40 lines of Chinese drawn in Noto CJK:
// the whole stage (run labelling, filter, block analysis, line passes, cells, reading order) against
// a plain two-pass labelling of the page's pixels with 8-connectivity. Both must agree on the
// components larger than 3 x 3 pixels (the finder drops smaller specks while labelling), and the
// stage must find the 40 lines.

#include "bench/PixelLabelling.h"
#include "bench/SideBySide.h"
#include "ocr/core/LineFinder.h"
#include "ocr/image/PageTree.h"
#include "ocr/lines/LineFindingStage.h"
#include "ocr/lines/cjk/CjkLabelling.h"
#include "tests/ocr/lines/TextPage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
constexpr int kLines = 40;
constexpr uint16_t kGb = 2;

const std::u32string kText
    = U"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水玉出昆冈"
      U"剑号巨阙珠称夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔龙师火帝鸟官人皇始制文字乃服衣裳推位让国";

size_t labelledComponents(const BitmapPTR& page)
{
    std::vector<PageNode> nodes(kPagePoolCapacity);
    PageNodePool pool;
    InitPageNodePool(nodes.data(), pool, kPagePoolCapacity, kPagePoolCapacity, 100);
    return LabelCjkRuns(pool, page) == 1 ? pool.charCount : 0;
}

void BM_FindCjkLinesA4(benchmark::State& state)
{
    const std::unique_ptr<FontFace> face = OpenCjkFont();
    if (face == nullptr) {
        state.SkipWithError("Noto CJK (fonts-noto-cjk) is not installed");
        return;
    }
    TextPage page(*face, kWidth, kHeight);
    for (int i = 0; i < kLines; ++i)
        page.addCells(kText.substr(static_cast<size_t>(i % 40), 40), 48, 240, 200 + 76 * i, false);
    LineFinder& finder = LineFindingStage();
    std::vector<uint8_t> storage(static_cast<size_t>(kLinePoolBytes));
    std::vector<LineBoxRecord> boxes(512);
    std::vector<int32_t> labels, parent;
    int lines = 0;
    runSideBySide(
        state, [&] { finder.getLineSkew(page.image(), storage.data(), 16, &lines, boxes.data(), 512, kGb, false); },
        [&] { LabelPagePixels(page.image(), labels, parent); });
    if (lines != kLines
        || labelledComponents(page.image()) != CountComponentsLargerThan(page.image(), labels, parent, 3))
        state.SkipWithError("the CJK line finder and the plain labelling disagree");
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FindCjkLinesA4)->Unit(benchmark::kMillisecond);

} // namespace
