// The first alphabetic frame, each against a plain C reference on the same input in the same
// program: labelling the components of a 4000 x 64 line of 400 glyphs against a two-pass union-find
// labelling (both must count the same components), and classifying the cells of a line of letters
// and digits against a plain loop that projects and matches every prototype of every class (both
// must name the same best class); and a line of 60 characters through the whole line pipeline
// (filters, geometry, splitting, word passes, context passes, dictionary correction and letter case
// with the Turkish dictionary) against the classifier alone on the cells the pipeline ends with (what
// the passes cost; the two must read the same shape, up to a look-alike, in at least nine cells in
// ten). Each reports ours_per_second, reference_per_second and ratio (our time over
// the reference's; below 1 is faster).

#include "bench/LinePipelineBench.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame1/ClassifierFiles.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/LinePipeline.h"
#include "ocr/core/CodePages.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The labelling and classification benchmarks prepare their input once, check that both sides
// agree on it, and only then start the clock. Labelling draws one 1-bit line and gives it to both
// component counters; classification draws separate cells, and both sides start from their pixels.
// Within an iteration our side runs first and the reference second, with their seconds summed
// apart, so that a change in machine speed falls on both. The third benchmark only hands its
// module and text to the shared line runner. The drawn line and the classifier context belong to
// the benchmark that obtained them, which must release them on every way out.
constexpr int32_t kLineWidth = 4000;
constexpr int32_t kLineHeight = 64;

// 400 glyphs of DejaVu Sans at 16 px, left-aligned in a 4000 x 64 line.
BitmapPTR benchLine()
{
    std::u32string text;
    const char32_t alphabet[] = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The modulus is 62, not the array's size, because the literal ends in a terminator that must
    // not be drawn. 400 glyphs are six full rounds and the first 28 characters again.
    for (int i = 0; i < 400; ++i)
        text.push_back(alphabet[i % 62]);
    BitmapPTR drawn;
    BitmapPTR line;
    RenderStyle style;
    style.pixelSize = 16;
    const std::unique_ptr<FontFace> face = FontFace::open(trainingFontPaths().front());
    // There is no benchmark state here to report a skip to, so a missing font or a failed
    // allocation ends the program.
    if (!face || !face->renderLine(text, style, drawn)
        || !allocateBitmapPTR(line, kLineWidth, kLineHeight, 1, 0, 0, kEnginePaletteRule))
        std::abort();
    const auto stride = static_cast<size_t>(dibStride(kLineWidth, 1));
    const auto drawnStride = static_cast<size_t>(dibStride(drawn.header->width, 1));
    // A set bit is background, so filling with 0xFF makes an empty line before the drawing is
    // copied in.
    std::memset(line.bits, 0xFF, stride * kLineHeight);
    // The two bitmaps differ in width and so in stride. Copying the smaller stride keeps each row
    // inside both; whatever is wider than the line is cut off on the right.
    const size_t rowBytes = std::min(stride, drawnStride);
    for (int32_t y = 0; y < std::min(drawn.header->height, kLineHeight); ++y)
        std::memcpy(line.bits + static_cast<size_t>(y + 20) * stride, drawn.bits + static_cast<size_t>(y) * drawnStride,
            rowBytes);
    releaseBitmapBlock(drawn);
    // The caller owns the line and has to release its bitmap block.
    return line;
}

// Two-pass 8-connected labelling with union-find over unpacked pixels: the number of components.
int referenceComponentCount(const BitmapPTR& image)
{
    const int32_t w = image.header->width;
    const int32_t h = image.header->height;
    const auto stride = static_cast<size_t>(dibStride(w, 1));
    // Label 0 means background or not yet visited, so real labels start at 1 and parent[0] is only
    // a filler that keeps label and index equal.
    std::vector<int32_t> labels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<int32_t> parent(1, 0);
    auto find = [&](int32_t a) {
        while (parent[static_cast<size_t>(a)] != a)
            a = parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
        return a;
    };
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = image.bits + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < w; ++x) {
            // Pixels are packed with the leftmost in the highest bit, and a clear bit is ink. For
            // x = 10 the test reads byte 1 with mask 0x20.
            if ((row[x / 8] & (0x80 >> (x % 8))) != 0)
                continue;
            int32_t label = 0;
            // Only the left pixel and the three above are looked at, since the scan has already
            // labelled them. The other four neighbours meet this pixel when their own turn comes.
            const int32_t neighbours[4][2] = {{x - 1, y}, {x - 1, y - 1}, {x, y - 1}, {x + 1, y - 1}};
            for (const auto& n : neighbours) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w)
                    continue;
                const int32_t other
                    = labels[static_cast<size_t>(n[1]) * static_cast<size_t>(w) + static_cast<size_t>(n[0])];
                if (other == 0)
                    continue;
                if (label == 0) {
                    label = find(other);
                } else {
                    const int32_t a = find(label);
                    const int32_t b = find(other);
                    // The smaller root becomes the parent, so parents never have a higher number
                    // than their children and no cycle can form. The two arms of a "U" start as
                    // labels 1 and 2; where the bottom joins them, parent[2] becomes 1 and one
                    // component is left.
                    parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                    label = std::min(a, b);
                }
            }
            if (label == 0) {
                label = static_cast<int32_t>(parent.size());
                parent.push_back(label);
            }
            labels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = label;
        }
    }
    int count = 0;
    // Each component has exactly one root, so counting the labels that are their own parent counts
    // the components without a second pass over the pixels.
    for (size_t i = 1; i < parent.size(); ++i)
        count += find(static_cast<int32_t>(i)) == static_cast<int32_t>(i) ? 1 : 0;
    return count;
}

int ourComponentCount(const BitmapPTR& image, LineWorkArea& area, LabelMap& labels)
{
    // The work area is set up and released within each call and the label map is cleared, so
    // repeated calls start from the same state. That upkeep is part of our measured time.
    InitLineWorkArea(area, 100, 50);
    labels.clear();
    if (!ExtractLineComponents(area, labels, image))
        std::abort();
    int count = 0;
    // The extracted components hang as a linked list under the first text line, and the length of
    // that list is the count.
    for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next)
        ++count;
    ReleaseLineWorkArea(area);
    return count;
}

void BM_LabelLine(benchmark::State& state)
{
    BitmapPTR line = benchLine();
    LineWorkArea area;
    LabelMap labels;
    // The map is allocated once, outside the timed loop, at the line's full size.
    labels.allocate(kLineWidth, kLineHeight);
    const int ours = ourComponentCount(line, area, labels);
    if (ours != referenceComponentCount(line)) {
        state.SkipWithError("the two labellings count different components");
        releaseBitmapBlock(line);
        return;
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(ourComponentCount(line, area, labels));
        oursSeconds += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(referenceComponentCount(line));
        referenceSeconds += secondsSince(start);
    }
    // One iteration labels 4000 x 64 pixels, which is 0.256 megapixels, so the rates read as
    // megapixels per second.
    const double megapixels = static_cast<double>(state.iterations()) * kLineWidth * kLineHeight / 1e6;
    reportRates(state, megapixels, oursSeconds, referenceSeconds);
    state.counters["components"] = ours;
    releaseBitmapBlock(line);
}
BENCHMARK(BM_LabelLine)->Unit(benchmark::kMillisecond);

// The best class by a plain loop: projection in 64-bit sums, every prototype of every class.
uint16_t referenceBestClass(const ClassifierData& data, const CharFeatureVector& features)
{
    int32_t projected[kProjectedLength];
    for (int i = 0; i < kProjectedLength; ++i) {
        int64_t a = 0;
        // The weights lie row by row, kFeatureLength to each projected value. The 64-bit sum
        // leaves room for the products before the shift and the clamp bring the value back into
        // range.
        for (int j = 0; j < kFeatureLength; ++j)
            a += int64_t {data.weights[static_cast<size_t>(i * kFeatureLength + j)]} * features[static_cast<size_t>(j)];
        a = (a >> 7) - data.means[static_cast<size_t>(i)];
        projected[i] = static_cast<int32_t>(std::clamp<int64_t>(a, -32767, 32767));
    }
    uint16_t best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (int32_t cls = 0; cls < data.classCount; ++cls) {
        const uint8_t* p = data.prototypesOf(static_cast<size_t>(cls));
        // The prototypes of a class follow one another, kProjectedLength bytes each, so p moves on
        // by one prototype per round.
        for (int k = 0; k < data.prototypeCounts[static_cast<size_t>(cls)]; ++k, p += kProjectedLength) {
            uint32_t d = 0;
            // A prototype byte is an index into the dequantisation table, not a value. The
            // distance is the sum of absolute differences.
            for (int j = 0; j < kProjectedLength; ++j)
                d += static_cast<uint32_t>(std::abs(projected[j] - data.dequantisation[p[j]]));
            // Distances are compared after dropping six bits, and only a strictly smaller one
            // wins. Sums of 130 and 190 both become 2, so the class met first stays.
            if ((d >> 6) < bestDistance) {
                bestDistance = d >> 6;
                best = static_cast<uint16_t>(cls);
            }
        }
    }
    return best;
}

void BM_ClassifyCells(benchmark::State& state)
{
    FirstFrameModule& module = turkishModule();
    const ClassTables& tables = module.tables();
    const ClassifierData data
        = *ParseClassifierData(EmbeddedClassifierFile(kTurkishModule.classifierFile), kTurkishModule.classCount());
    const std::vector<std::string> fonts = heldOutFontPaths();
    if (fonts.empty()) {
        state.SkipWithError("fonts-liberation2 is not installed");
        return;
    }
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    ClassifierContext* context = nullptr;
    if (!module.createClassifierContext(&context)) {
        state.SkipWithError("no classifier data");
        return;
    }
    LineRecognitionState recognition;
    recognition.context = context;
    std::vector<GlyphCell> cells;
    for (int32_t cls = 0; cls < 62; ++cls) {
        GlyphCell cell;
        // A class the font cannot render is left out, so there may be fewer than 62 cells.
        if (face->renderCell(kTurkishModule.classText(static_cast<size_t>(cls)), RenderStyle {}, cell))
            cells.push_back(std::move(cell));
    }
    const std::vector<uint16_t> masks = BuildGroupMasks(kTurkishModule, tables, 2);
    // The agreement check offers every class number to the matcher, because the plain loop also
    // searches them all.
    std::vector<uint16_t> all(static_cast<size_t>(tables.classCount));
    std::iota(all.begin(), all.end(), uint16_t {0});
    auto features = [](const GlyphCell& cell) {
        NormalisedCharImage grid;
        CharFeatureVector f;
        NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid);
        ComputeCharFeatures(grid, cell.width, cell.height, f);
        return f;
    };
    for (const GlyphCell& cell : cells) {
        const CharFeatureVector f = features(cell);
        MatchClasses(*context, f, all.data(), static_cast<int32_t>(all.size()));
        // A different class is accepted when our two best candidates have the same distance, since
        // the order among equals depends on the search and not on the match.
        if (context->candidates[0].cls != referenceBestClass(data, f)
            && context->candidates[0].distance != context->candidates[1].distance) {
            state.SkipWithError("the classifier and the plain loop name different classes");
            FirstFrameModule::destroyClassifierContext(&context);
            return;
        }
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const GlyphCell& cell : cells) {
            CellCandidateBlock block;
            const ClassifierCellInput input {static_cast<int16_t>(cell.width), static_cast<int16_t>(cell.height),
                kNoRestriction, cell.pixels.data()};
            benchmark::DoNotOptimize(ClassifyCellInput(recognition, input, block, masks, 7));
        }
        oursSeconds += secondsSince(start);
        start = Clock::now();
        // The features are computed again for each cell inside the timed loop, because our side is
        // also given raw pixels and not ready features.
        for (const GlyphCell& cell : cells)
            benchmark::DoNotOptimize(referenceBestClass(data, features(cell)));
        referenceSeconds += secondsSince(start);
    }
    // The items are cells, so the rates read as cells classified per second.
    reportRates(state, static_cast<double>(state.iterations() * cells.size()), oursSeconds, referenceSeconds);
    FirstFrameModule::destroyClassifierContext(&context);
}
BENCHMARK(BM_ClassifyCells)->Unit(benchmark::kMillisecond);

void BM_LinePipeline(benchmark::State& state)
{
    // The text is 60 characters long and holds ı, ğ, ş, ö, ç and ü, so letters outside ASCII are
    // read too.
    RunLinePipelineBench(state, turkishModule(), 2, U"Pijamalı hasta yağız şoföre çabucak güvendi, kitabını okudu.",
        "dict_tky.dat was not built (hunspell-tr)");
}
BENCHMARK(BM_LinePipeline)->Unit(benchmark::kMillisecond);

} // namespace
