// The Hangul vowel measures over the 2,350 syllables drawn at 32 pixels in Noto Sans CJK KR (a face
// held out of training), each cell unpacked from its 1-bit image, profiled and measured under its
// own jamo layout, against unpacking and profiling the same cells alone: the ratio is what the
// measures cost over the profiles every cell needs. Both sides must count the same ink.

#include "bench/SideBySide.h"
#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace drawncells;

constexpr int kSize = 32;
const HeldOutFace kSans {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0};

struct Syllable {
    BitmapPTR image {};
    JamoLayoutEntry layout;
};

struct Fixture {
    std::vector<Syllable> syllables;

    Fixture()
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(kSans);
        CjkCodeTable table;
        const JamoLayoutTable layouts(KoreanEngine().classifier().jamoLayouts());
        if (!face || !table.load(4) || layouts.empty())
            return;
        for (uint32_t cls = 0; cls < KoreanClasses::Hangul; ++cls) {
            const uint16_t code = KoreanClassCode(cls);
            Cell cell;
            Syllable s;
            if (!drawCell(*face, table.toUnicode(code, 4, 0), kSize, cell)
                || CreateMonoBitmapPtr(s.image, cell.width, cell.height) != 1)
                continue;
            const int64_t stride = (cell.width + 31) / 32 * 4;
            std::fill_n(s.image.bits, stride * cell.height, 0xFF);
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    if (cell.ink[static_cast<size_t>(y * cell.width + x)] != 0)
                        s.image.bits[(cell.height - 1 - y) * stride + x / 8]
                            &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            s.layout = *layouts.entryOf(code);
            syllables.push_back(s);
        }
    }
    ~Fixture()
    {
        for (Syllable& s : syllables)
            std::free(s.image.header);
        ReleaseKoreanEngine();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

// The cell's ink as its profiles count it. A measure may recount one profile over part of the cell
// (the columns above a final consonant, the rows of a compound vowel's lower left part), never both,
// so the larger sum is the whole ink.
int64_t inkOf(const CellImage& cell)
{
    int64_t byColumns = 0;
    for (int x = 0; x < cell.width(); ++x)
        byColumns += cell.column(x);
    int64_t byRows = 0;
    for (int r = 0; r < cell.height(); ++r)
        byRows += cell.row(r);
    return std::max(byColumns, byRows);
}

void BM_HangulVowelMeasures(benchmark::State& state)
{
    const Fixture fixture;
    if (fixture.syllables.size() != KoreanClasses::Hangul) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    int64_t measuredInk = 0;
    int64_t profiledInk = 0;
    runSideBySide(
        state,
        [&] {
            measuredInk = 0;
            for (const Syllable& s : fixture.syllables) {
                CellImage cell;
                UnpackCellBitmap(cell, s.image);
                benchmark::DoNotOptimize(MeasureSyllableVowel(cell, s.layout));
                measuredInk += inkOf(cell);
            }
        },
        [&] {
            profiledInk = 0;
            for (const Syllable& s : fixture.syllables) {
                CellImage cell;
                UnpackCellBitmap(cell, s.image);
                int max = 0;
                int at = 0;
                BuildColumnProfile(cell, max, at, cell.width(), 0, cell.height());
                int rowMax = 0;
                int refRow = 0;
                BuildRowProfile(cell, cell.height(), rowMax, refRow, cell.width(), 0);
                profiledInk += inkOf(cell);
            }
        });
    state.counters["cells"] = static_cast<double>(fixture.syllables.size());
    if (measuredInk != profiledInk)
        state.SkipWithError("the measured cells and the profiled cells count different ink");
}
BENCHMARK(BM_HangulVowelMeasures)->Unit(benchmark::kMillisecond);

} // namespace
