// The Thai module of the second frame: a line of 60 Thai characters (Noto Serif Thai, 32 px) through
// RecognizeThaiLine, against the classifier alone on the cells the pipeline ends with (the
// pipeline's reading must be among the classifier's candidates on nine cells in ten); and the component stages
// (extraction, rule removal, neighbouring text rows, cuts and glyph grouping) on a 3,000 x 80 line against a plain
// two-pass labelling of the same image (both must find the same components before grouping). Each reports ours_ms,
// reference_ms and ratio (ours over the reference's; below 1 is faster).

#include "bench/PixelLabelling.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiLinePipeline.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kFace = "/usr/share/fonts/truetype/noto/NotoSerifThai-Regular.ttf";

struct ThaiCellImage {
    int16_t width;
    int16_t height;
    std::vector<uint8_t> pixels;
    uint16_t cls; // the pipeline's reading
};

struct ThaiLineFixture {
    BitmapPTR line {};
    std::vector<ThaiCellImage> cells;
    int32_t W = 0;
    int32_t H = 0;

    ThaiLineFixture(ThaiWorkPair& pair, const std::u32string& text, int size)
    {
        const std::unique_ptr<FontFace> face = FontFace::open(kFace);
        RenderStyle style;
        style.pixelSize = size;
        if (!face || !face->renderLine(text, style, line))
            return;
        LineWorkArea area;
        if (RunThaiLinePipeline(thaiModule(), pair, line, area, 7, 2)) {
            W = pair.typicalWidth;
            H = pair.typicalHeight;
            for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next) {
                if (n->spaceFlag != 0 || n->cellBitmap == nullptr)
                    continue;
                const auto bytes = static_cast<size_t>(n->box.width() * n->box.height());
                cells.push_back({static_cast<int16_t>(n->box.width()), static_cast<int16_t>(n->box.height()),
                    {n->cellBitmap, n->cellBitmap + bytes}, n->result.candidates[0]});
            }
        }
        ReleaseLineWorkArea(area);
    }
    ~ThaiLineFixture()
    {
        if (line.header != nullptr)
            releaseBitmapBlock(line);
    }
    ThaiLineFixture(const ThaiLineFixture&) = delete;
    ThaiLineFixture& operator=(const ThaiLineFixture&) = delete;
};

// A white 1-bit image of the given size holding the source's pixels, centred in its rows and from
// its left column on.
struct LineImageCrop {
    BitmapPTR image {};

    LineImageCrop(const BitmapPTR& source, int32_t width, int32_t height)
    {
        allocateBitmapPTR(image, width, height, 1, 0, 0, kEnginePaletteRule);
        const auto stride = static_cast<size_t>(dibStride(width, 1));
        std::memset(image.bits, 0xFF, stride * static_cast<size_t>(height));
        const int32_t sourceWidth = source.header->width;
        const int32_t sourceHeight = source.header->height;
        const auto sourceStride = static_cast<size_t>(dibStride(sourceWidth, 1));
        const int32_t shift = (height - sourceHeight) / 2;
        for (int32_t y = 0; y < sourceHeight; ++y) {
            const int32_t to = y + shift;
            if (to < 0 || to >= height)
                continue;
            for (int32_t x = 0; x < std::min(width, sourceWidth); ++x) {
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
                if ((source.bits[static_cast<size_t>(y) * sourceStride + static_cast<size_t>(x / 8)] & bit) == 0)
                    image.bits[static_cast<size_t>(to) * stride + static_cast<size_t>(x / 8)]
                        &= static_cast<uint8_t>(~bit);
            }
        }
    }
    ~LineImageCrop() { releaseBitmapBlock(image); }
    LineImageCrop(const LineImageCrop&) = delete;
    LineImageCrop& operator=(const LineImageCrop&) = delete;
};

const std::u32string kSixty = U"ภาษาไทยเป็นภาษาที่สวยงามผู้คนพูดกันทั่วประเทศนักเรียนทุกคนดี";

void BM_ThaiLine(benchmark::State& state)
{
    ThaiWorkPair pair;
    if (!thaiModule().createWorkObject(pair)) {
        state.SkipWithError("the Thai classifier data is missing");
        return;
    }
    const ThaiLineFixture fixture(pair, kSixty, 32);
    if (fixture.cells.size() < 30) {
        state.SkipWithError("fonts-noto-core is not installed or the line cannot be read");
        return;
    }
    auto classifyAlone = [&](const ThaiCellImage& c, CellCandidateBlock& record) {
        const ThaiCell cell {
            c.width, c.height, ThaiCellGroup(c.width, c.height, fixture.W, fixture.H), c.pixels.data()};
        return ClassifyThaiCell(pair.cells, cell, record, 7);
    };
    size_t agree = 0;
    for (const ThaiCellImage& c : fixture.cells) {
        CellCandidateBlock record;
        // The word passes may put a later candidate first.
        const int n = classifyAlone(c, record);
        agree += n > 0 && std::find(record.candidates, record.candidates + n, c.cls) != record.candidates + n ? 1 : 0;
    }
    if (10 * agree < 9 * fixture.cells.size()) {
        state.SkipWithError("the line pipeline and the classifier alone read the cells differently");
        return;
    }
    runSideBySide(
        state,
        [&] {
            LineResultBlock block {};
            benchmark::DoNotOptimize(RecognizeThaiLine(block, 7, 2, fixture.line));
        },
        [&] {
            for (const ThaiCellImage& c : fixture.cells) {
                CellCandidateBlock record;
                benchmark::DoNotOptimize(classifyAlone(c, record));
            }
        });
    state.counters["cells"] = static_cast<double>(fixture.cells.size());
}
BENCHMARK(BM_ThaiLine)->Unit(benchmark::kMillisecond);

// The component stages of the pipeline on the line image; the number of components extracted.
size_t runComponentStages(const BitmapPTR& image)
{
    LineWorkArea area;
    LabelMap labels;
    size_t extracted = 0;
    if (labels.allocate(image.header->width, image.header->height) && InitLineWorkArea(area, 100, 50)
        && ExtractLineComponents(area, labels, image)) {
        LineNode* textLine = FirstTextLine(area);
        textLine->box.left = INT16_MAX;
        textLine->box.bottom = INT16_MAX;
        SortComponentsByLeft(area, textLine);
        for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
            ++extracted;
        int32_t W = 0;
        int32_t H = 0;
        CleanThaiLineComponents(area, textLine, labels, W, H);
    }
    ReleaseLineWorkArea(area);
    return extracted;
}

void BM_ThaiComponentStages(benchmark::State& state)
{
    std::u32string text;
    while (text.size() < 150)
        text += kSixty;
    const std::unique_ptr<FontFace> face = FontFace::open(kFace);
    BitmapPTR line {};
    RenderStyle style;
    style.pixelSize = 56;
    if (!face || !face->renderLine(text, style, line)) {
        state.SkipWithError("fonts-noto-core is not installed");
        return;
    }
    // A 3,000 x 80 line: the drawn text cropped or padded to that size.
    LineImageCrop crop(line, 3000, 80);
    releaseBitmapBlock(line);
    std::vector<int32_t> labels;
    std::vector<int32_t> parent;
    if (runComponentStages(crop.image) != LabelPagePixels(crop.image, labels, parent)) {
        state.SkipWithError("the extraction and the plain labelling count different components");
        return;
    }
    runSideBySide(
        state, [&] { benchmark::DoNotOptimize(runComponentStages(crop.image)); },
        [&] { benchmark::DoNotOptimize(LabelPagePixels(crop.image, labels, parent)); });
}
BENCHMARK(BM_ThaiComponentStages)->Unit(benchmark::kMillisecond);

} // namespace
