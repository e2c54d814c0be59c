// Grouping pen-camera strips against a plain labelling of their components. Twenty strips of one
// script are drawn and binarised once; ours lists each strip's components into the grouping pool
// and groups them into lines with the pen's line chosen (the component listing and CGroupingGlimmet),
// the reference labels the same 1-bit strips with a plain two-pass union-find (the strip grader's).
// Before timing, both must find the same number of components on every strip. `ratio` is our time
// over the reference's: what the grouping costs on top of finding the components.

#include "bench/SideBySide.h"
#include "ocr/image/CHDBitmap.h"
#include "ocr/image/GroupTree.h"
#include "ocr/image/binarize/CBinTextLine.h"
#include "ocr/image/binarize/CCCList.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "tools/pen_strip/StripGrading.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr uint32_t kStrips = 20;

struct BinarisedStrips {
    std::vector<BitmapPTR> pictures;
    ~BinarisedStrips()
    {
        for (BitmapPTR& picture : pictures)
            releaseBitmapBlock(picture);
    }
};

bool binarise(StripScript script, BinarisedStrips& strips)
{
    for (uint32_t seed = 1; seed <= kStrips; ++seed) {
        PenStrip strip;
        BitmapPTR picture {};
        if (!drawPenStrip(script, seed, strip) || !strip.toBitmap(picture))
            return false;
        strips.pictures.push_back(picture);
        CHDBitmap view(picture);
        if (!CBinTextLine(&view).Binarize())
            return false;
    }
    return true;
}

void clear(PageNodePool& pool)
{
    while (pool.firstTop != nullptr)
        FreeGroupTopNode(pool, pool.firstTop);
}

int32_t listedComponents(const BitmapPTR& picture, PageNodePool& pool)
{
    clear(pool);
    CHDBitmap view(picture);
    if (CCCList(&view).Build(pool) != 1)
        return -1;
    return static_cast<int32_t>(GetGroupCharCount(pool));
}

bool group(const BitmapPTR& picture, PageNodePool& pool, uint16_t language)
{
    clear(pool);
    CHDBitmap view(picture);
    if (CCCList(&view).Build(pool) != 1)
        return false;
    GlimmetOptions options {};
    options.optionWord = language;
    CGroupingGlimmet grouping(&view);
    grouping.setOptions(&options);
    grouping.setOrientation(18);
    grouping.setLanguage(language);
    return grouping.Group(pool);
}

void BM_GroupPenStrips(benchmark::State& state)
{
    const StripScript script = kStripScripts[state.range(0)];
    state.SetLabel(stripScriptName(script));
    BinarisedStrips strips;
    PageNodePool pool {};
    if (!binarise(script, strips) || CreateGroupNodePool(pool, 4096, 1024) != 1) {
        state.SkipWithError("the strips cannot be drawn (font missing?)");
        return;
    }
    for (const BitmapPTR& picture : strips.pictures) {
        if (listedComponents(picture, pool) != static_cast<int32_t>(labelPlainComponents(picture).size())) {
            state.SkipWithError("the component lister and the plain labelling disagree");
            FreeGroupNodePool(pool);
            return;
        }
    }
    const auto language = static_cast<uint16_t>((stripLanguageCode(script) + 1) << 8);
    runSideBySide(
        state,
        [&] {
            for (const BitmapPTR& picture : strips.pictures)
                benchmark::DoNotOptimize(group(picture, pool, language));
        },
        [&] {
            for (const BitmapPTR& picture : strips.pictures)
                benchmark::DoNotOptimize(labelPlainComponents(picture).size());
        });
    state.counters["strips"] = kStrips;
    FreeGroupNodePool(pool);
}
BENCHMARK(BM_GroupPenStrips)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
