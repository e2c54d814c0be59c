// The Thai module of the second frame: a line of 60 Thai characters (Noto Serif Thai, 32 px), as drawn
// and squeezed until neighbouring glyphs touch, through RecognizeThaiLine with "dict_th.dat" mapped,
// against the classifier alone on the cells the pipeline ends with (the pipeline's reading must be
// among the classifier's candidates on nine cells in ten); and the component stages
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
#include "ocr/core/OcrEngineState.h"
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

// The line image (owned) read through the pipeline, and the cells it ends with.
struct ThaiLineFixture {
    BitmapPTR line {};
    std::vector<ThaiCellImage> cells;
    int32_t W = 0;
    int32_t H = 0;

    ThaiLineFixture(ThaiWorkPair& pair, const BitmapPTR& image)
        : line(image)
    {
        if (line.header == nullptr)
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

bool inkAt(const BitmapPTR& image, int32_t x, int32_t y)
{
    const auto stride = static_cast<size_t>(dibStride(image.header->width, 1));
    return (image.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) == 0;
}

void setInk(BitmapPTR& image, int32_t x, int32_t y)
{
    const auto stride = static_cast<size_t>(dibStride(image.header->width, 1));
    image.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]
        &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
}

// The text drawn in the face at the size; with touching, each cluster's ink columns moved left until
// they overlap the ink before them by one column, so that the glyphs of a word touch as in tightly
// set print. None when the face is missing.
BitmapPTR drawThaiLine(const std::u32string& text, int size, bool touching)
{
    const std::unique_ptr<FontFace> face = FontFace::open(kFace);
    BitmapPTR line {};
    RenderStyle style;
    style.pixelSize = size;
    std::vector<LineGlyph> glyphs;
    if (!face || !face->renderLine(text, style, line, &glyphs))
        return {};
    if (!touching)
        return line;
    struct Columns {
        int32_t left;
        int32_t right;
    };
    std::vector<Columns> clusters;
    uint32_t current = UINT32_MAX;
    for (const LineGlyph& g : glyphs) {
        if (g.left < 0)
            continue;
        if (g.cluster != current || clusters.empty())
            clusters.push_back({g.left, g.right});
        clusters.back() = {std::min(clusters.back().left, g.left), std::max(clusters.back().right, g.right)};
        current = g.cluster;
    }
    const int32_t height = line.header->height;
    BitmapPTR squeezed {};
    allocateBitmapPTR(squeezed, line.header->width, height, 1, 0, 0, kEnginePaletteRule);
    std::memset(
        squeezed.bits, 0xFF, static_cast<size_t>(dibStride(line.header->width, 1)) * static_cast<size_t>(height));
    int32_t shift = 0;
    int32_t reached = -1; // the rightmost ink column written
    for (const Columns& c : clusters) {
        if (reached >= 0 && c.left + shift > reached)
            shift = reached - c.left;
        for (int32_t x = c.left; x <= c.right; ++x)
            for (int32_t y = 0; y < height; ++y)
                if (inkAt(line, x, y))
                    setInk(squeezed, x + shift, y);
        reached = std::max(reached, c.right + shift);
    }
    releaseBitmapBlock(line);
    return squeezed;
}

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

// The line (owned) through the whole pipeline with the dictionary mapped, against the classifier
// alone on the cells the pipeline ends with.
void runLineAgainstClassifier(benchmark::State& state, BitmapPTR image)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    thaiModule().init(2);
    ThaiWorkPair pair;
    if (!thaiModule().dictionary().mapped() || !thaiModule().createWorkObject(pair)) {
        if (image.header != nullptr)
            releaseBitmapBlock(image);
        state.SkipWithError("dict_th.dat or the Thai classifier data is missing");
        return;
    }
    const ThaiLineFixture fixture(pair, image);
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

void BM_ThaiLine(benchmark::State& state)
{
    runLineAgainstClassifier(state, drawThaiLine(kSixty, 32, false));
}
BENCHMARK(BM_ThaiLine)->Unit(benchmark::kMillisecond);

void BM_ThaiTouchingLine(benchmark::State& state)
{
    BitmapPTR plain = drawThaiLine(kSixty, 32, false);
    BitmapPTR touching = drawThaiLine(kSixty, 32, true);
    std::vector<int32_t> labels;
    std::vector<int32_t> parent;
    size_t plainComponents = 0;
    size_t touchingComponents = 0;
    if (plain.header != nullptr && touching.header != nullptr) {
        plainComponents = LabelPagePixels(plain, labels, parent);
        touchingComponents = LabelPagePixels(touching, labels, parent);
    }
    if (plain.header != nullptr)
        releaseBitmapBlock(plain);
    state.counters["components_drawn"] = static_cast<double>(plainComponents);
    state.counters["components_squeezed"] = static_cast<double>(touchingComponents);
    if (touchingComponents >= plainComponents) {
        if (touching.header != nullptr)
            releaseBitmapBlock(touching);
        state.SkipWithError("fonts-noto-core is not installed or the squeezed glyphs do not touch");
        return;
    }
    runLineAgainstClassifier(state, touching);
}
BENCHMARK(BM_ThaiTouchingLine)->Unit(benchmark::kMillisecond);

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
    BitmapPTR line = drawThaiLine(text, 56, false);
    if (line.header == nullptr) {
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
