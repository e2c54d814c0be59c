// The Arabic recogniser: a line of 40 Arabic letters (in words) through the module as the dispatch
// reads it, against the extraction of the line's components and the classifier alone on each
// component read whole (what the segmentation stages and the checks of the readings cost). A lone
// letter without marks is one component to both: in at least nine in ten the reader's letter must be
// among the classifier's three nearest (the reader's checks choose among them: an alef the
// classifier alone reads with a hamza under it shows none). Reports ours_per_second,
// reference_per_second and ratio (our time over the reference's; below 1 is faster).

#include "bench/SideBySide.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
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
    // The reference: the line's components extracted, each read whole as an isolated letter.
    auto readComponents = [&](std::vector<std::pair<LineBox, std::u16string>>* read) {
        LineWorkArea area;
        LabelMap labels;
        SecondFrameLineImage image;
        int components = 0;
        if (ExtractSecondFrameComponents(line, area, labels, image)) {
            const LineNode* textLine = FirstTextLine(area);
            // The letter height the class lists are chosen by: the components' median height.
            std::vector<int32_t> heights;
            for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
                heights.push_back(c->box.height());
            std::nth_element(
                heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2), heights.end());
            const int32_t glyph = heights[heights.size() / 2];
            std::vector<uint8_t> cell;
            for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next, ++components) {
                const LineBox& box = c->box;
                cell.assign(static_cast<size_t>(box.width()) * static_cast<size_t>(box.height()), 255);
                for (int32_t y = box.bottom; y <= box.top; ++y)
                    for (int32_t x = box.left; x <= box.right; ++x)
                        if (labels.at(x, y) == c->labelId)
                            cell[static_cast<size_t>((y - box.bottom) * box.width() + (x - box.left))] = 0;
                const std::vector<uint16_t> classes = SelectArabicClasses(
                    ArabicGroupFlags(kArabicPieceKind, 0, 0, box.width(), box.height(), glyph, glyph), 7);
                const int count = classes.empty() ? 0 : RecognizeArabicCell(*pair.first, cell, box, classes);
                if (read == nullptr || count <= 0)
                    continue;
                std::u16string nearest; // the three nearest classes' codes
                for (int i = 0; i < std::min(count, 3); ++i)
                    nearest += ArabicRecordCode(pair.first->candidates[static_cast<size_t>(i)].cls, false);
                read->emplace_back(box, nearest);
            }
        }
        ReleaseLineWorkArea(area);
        return components;
    };
    std::vector<std::pair<LineBox, std::u16string>> reference;
    readComponents(&reference);
    // Ours: the letters the line reader made of a lone component without marks (an isolated letter
    // such as an alef, a dal or a waw), against the reference's nearest readings of that component.
    LineWorkArea area;
    size_t agree = 0;
    size_t single = 0;
    if (RunArabicLinePipeline(*pair.first, pair.second.get(), line, area, 7)) {
        for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next) {
            if (n->spaceFlag != 0 || ArabicNodeForm(n) != kArabicIsolated || ArabicNodeMarks(n) != 0)
                continue;
            const auto same = std::find_if(reference.begin(), reference.end(), [&](const auto& r) {
                return r.first.left == n->arabic.ownLeft && r.first.right == n->arabic.ownRight;
            });
            if (same == reference.end())
                continue;
            ++single;
            agree += same->second.find(static_cast<char16_t>(n->result.candidates[0])) != std::u16string::npos ? 1 : 0;
        }
    }
    ReleaseLineWorkArea(area);
    if (single == 0 || 10 * agree < 9 * single) {
        state.SkipWithError("the line reader and the classifier alone read the lone letters differently");
    } else {
        runAlternately(
            state,
            [&] {
                LineResultBlock block {};
                return RecognizeArabicLine(block, 7, 2, line);
            },
            [&] { return readComponents(nullptr); });
        state.counters["lone_letters"] = static_cast<double>(single);
    }
    ArabicModule::destroyClassifier(pair);
    releaseBitmapBlock(line);
    module.release();
}
BENCHMARK(BM_ArabicLine)->Unit(benchmark::kMillisecond);

} // namespace
