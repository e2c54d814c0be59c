// The Arabic recogniser: a line of 40 Arabic letters (in words) through the module as the dispatch
// reads it, against the extraction of the line's components and the classifier alone on each piece
// read whole (what the cutting into letters and their choice cost). Pieces of one stretch are one
// letter to both: they must be read alike in at least nine in ten. Reports ours_per_second,
// reference_per_second and ratio (our time over the reference's; below 1 is faster).

#include "bench/SideBySide.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicLineCut.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

// 40 letters in 11 words.
const std::u32string kText = U"كتب الولد درسه في البيت ثم ذهب الى السوق مع صديقته";

size_t letterCount(const std::u32string& text)
{
    size_t n = 0;
    for (const char32_t c : text)
        n += c != U' ' ? 1 : 0;
    return n;
}

void BM_ArabicLine(benchmark::State& state)
{
    const char* path = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
    if (!std::filesystem::exists(path) || letterCount(kText) != 40) {
        state.SkipWithError(
            letterCount(kText) != 40 ? "the line is not of 40 letters" : "fonts-noto-core is not installed");
        return;
    }
    ArabicModule& module = arabicModule();
    module.init(2);
    const std::unique_ptr<FontFace> face = FontFace::open(path);
    BitmapPTR line {};
    RenderStyle style;
    ArabicClassifierPair pair;
    if (!face->renderLine(kText, style, line) || !module.createClassifier(pair)) {
        state.SkipWithError("the line cannot be drawn or the module has no data");
        module.release();
        return;
    }
    // The reference: components cut from the line, each piece read whole.
    auto readPieces = [&](std::vector<uint16_t>* read) {
        ArabicLineCut cut;
        if (!CutArabicLine(line, cut))
            return 0;
        std::vector<uint8_t> cell;
        for (const ArabicPiece& piece : cut.pieces) {
            LineBox box;
            const bool drawn = BuildArabicCell(cut, piece, 0, piece.stretchCount() - 1, cell, box);
            const int32_t glyph = cut.metrics.letterHeight;
            const std::vector<uint16_t> classes
                = SelectArabicClasses(ArabicGroupFlags(kArabicPieceKind, 0, static_cast<int32_t>(piece.marks.size()),
                                          box.width(), box.height(), glyph, glyph),
                    7);
            const int count = drawn && !classes.empty() ? ReadArabicCell(*pair.first, cell, box, classes) : 0;
            if (read != nullptr)
                read->push_back(count > 0 && piece.stretchCount() == 1
                        ? ArabicRecordCode(pair.first->candidates[0].cls, false)
                        : char16_t {0});
        }
        return static_cast<int>(cut.pieces.size());
    };
    std::vector<uint16_t> reference;
    readPieces(&reference);
    // Ours, on the same pieces: the letters of one-stretch pieces, taken from the line's reading.
    LineWorkArea area;
    size_t agree = 0;
    size_t single = 0;
    if (RunArabicLinePipeline(*pair.first, pair.second.get(), line, area, 7)) {
        std::vector<uint16_t> ours;
        for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next) {
            if (n->spaceFlag == 0)
                ours.push_back(n->result.candidates[0]);
        }
        for (const uint16_t code : reference) {
            if (code == 0)
                continue;
            ++single;
            agree += std::find(ours.begin(), ours.end(), code) != ours.end() ? 1 : 0;
        }
    }
    ReleaseLineWorkArea(area);
    if (single == 0 || 10 * agree < 9 * single) {
        state.SkipWithError("the line reader and the classifier alone read the one-letter pieces differently");
    } else {
        runAlternately(
            state,
            [&] {
                LineResultBlock block {};
                return module.recognizeLine(block, 7, 2, line);
            },
            [&] { return readPieces(nullptr); });
        state.counters["one_letter_pieces"] = static_cast<double>(single);
    }
    ArabicModule::destroyClassifier(pair);
    releaseBitmapBlock(line);
    module.release();
}
BENCHMARK(BM_ArabicLine)->Unit(benchmark::kMillisecond);

} // namespace
