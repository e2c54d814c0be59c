#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/arabic/ArabicBrokenLetters.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicDotLetters.h"
#include "ocr/alpha/frame2/arabic/ArabicLetterCounter.h"
#include "ocr/alpha/frame2/arabic/ArabicLetterSplits.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicLineChildren.h"
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"
#include "ocr/alpha/frame2/arabic/ArabicMarkShapes.h"
#include "ocr/alpha/frame2/arabic/ArabicPunctuation.h"
#include "ocr/alpha/frame2/arabic/ArabicShapeMeasures.h"
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// What the checks read of a piece: its body against its own baseline, its first mark, the dots its
// marks made and its counter.
ArabicCellShape pieceShape(const LineNode* n, const LabelMap& labels)
{
    const ArabicComponentFields& f = n->arabic;
    ArabicCellShape shape {f.ownTop - f.meanBaseline, f.meanBaseline - f.ownBottom, f.ownRight - f.ownLeft + 1,
        f.markCount, ArabicFirstMarkBox(n), std::nullopt, MeasureArabicCounter(n, labels)};
    if (f.dotsAbove >= 0)
        shape.dots = ArabicDots {f.dotsAbove, f.dotsBelow};
    return shape;
}

// The line's measures the checks compare a cell with: the pen, the pieces' median height and how
// high the tall letters rise, at least the tall pieces' height, so that in a word of short letters
// the highest tooth is no tall letter.
ArabicLineMetrics lineMetrics(const LineNode* textLine, const ArabicStageMeasures& measures)
{
    ArabicLineMetrics metrics;
    metrics.stroke = measures.stroke;
    metrics.ascent = measures.tallHeight;
    std::vector<int32_t> heights;
    for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0)
            continue;
        heights.push_back(n->box.height());
        metrics.ascent = std::max(metrics.ascent, n->arabic.ownTop - n->arabic.meanBaseline);
    }
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + static_cast<ptrdiff_t>(heights.size() / 2), heights.end());
        metrics.letterHeight = heights[heights.size() / 2];
    }
    return metrics;
}

// The dots a letter's marks are counted as: its own, or for a letter carrying a hamza a heap of
// three on the hamza's side, which is what a hamza counts as where it is counted at all (small
// print); none known for the others without dots of their own (kaf, madda, digits, signs).
std::optional<ArabicDots> countedDots(char16_t base)
{
    if (base == u'\u0623' || base == u'\u0624' || base == u'\u0626')
        return ArabicDots {3, 0};
    if (base == u'\u0625')
        return ArabicDots {0, 3};
    return ArabicLetterDots(base);
}

// Whether any letter's marks count as these dots: four over a piece, or dots both over and under
// it, are a neighbour's dot given to the piece, which says nothing of its letter.
bool someLetterHasDots(const ArabicDots& dots)
{
    for (char16_t base = u'\u0621'; base <= u'\u064A'; ++base)
        if (countedDots(base) == dots)
            return true;
    return false;
}

} // namespace

bool ArabicClassFitsCell(uint16_t cls, const ArabicCellShape& shape, const ArabicLineMetrics& metrics)
{
    const char16_t base = ArabicBaseCode(cls);
    // Reh and zain hang below the baseline, dal and thal sit on it: their shapes alone differ little.
    const bool sinks = 2 * shape.bodyDrop > 3 * metrics.stroke;
    if (base == u'\u0631' || base == u'\u0632')
        return sinks;
    if (base == u'\u062F' || base == u'\u0630')
        return !sinks;
    // A final or lone beh's bowl lies on the baseline; a body hanging deeper than two pens is a
    // yeh's tail, whose two dots small print runs into one like the beh's.
    if ((base == u'\u0628' || base == u'\u062A' || base == u'\u062B') && ArabicFormOfClass(cls) != kArabicInitial
        && ArabicFormOfClass(cls) != kArabicMedial && shape.bodyDrop > 2 * metrics.stroke)
        return false;
    // Scaled to the classifier's grid, a tall meem's or feh's loop (Kufi's) looks like a sad's long
    // one; a counter filled in at small sizes says nothing.
    if ((base == u'\u0635' || base == u'\u0636') && shape.counter.width() > 0
        && shape.counter.width() <= shape.counter.height())
        return false;
    // An ain's or ghain's head closes a counter at least as wide as high; Kufi's meem closes a
    // taller one, the two alike to the classifier otherwise.
    if ((base == u'\u0639' || base == u'\u063A') && shape.counter.width() > 0
        && shape.counter.width() < shape.counter.height())
        return false;
    // A hamza under an alef is ink below the baseline: a mark there, or the body reaching down
    // where the hamza touches it. A bare alef shows neither.
    if (base == u'\u0625' || base == u'\uFEF9' || base == u'\uFEFA') {
        const bool markBelow = shape.marks > 0 && shape.firstMark.top + shape.firstMark.bottom < 2 * metrics.baseline;
        if (!markBelow && !sinks)
            return false;
    }
    // Every Arabic-Indic digit but the one and the zero has a hook or a bowl at least a third as
    // wide as the digit is tall; a narrower body is a bare stroke, an alef whose top flares.
    if (base >= u'\u0662' && base <= u'\u0669')
        return 3 * shape.bodyWidth >= shape.bodyRise + shape.bodyDrop + 1;
    // An Arabic comma and an apostrophe stand mostly over the baseline, the comma's tail making it
    // taller than wide; a full stop sits on the baseline.
    const int32_t height = shape.bodyRise + shape.bodyDrop + 1;
    if (base == u'\u060C' || base == u'\'')
        return 2 * shape.bodyRise > height && (base == u'\'' || 10 * height >= 13 * shape.bodyWidth);
    if (ArabicLetterIsTall(base))
        return kArabicTallTenths * metrics.ascent <= 10 * shape.bodyRise;
    return !IsArabicLetter(base) || 10 * shape.bodyRise < kArabicShortTenths * metrics.ascent;
}

void PreferArabicDottedReadings(const ArabicCellShape& shape, std::span<ClassDistance> candidates)
{
    if (!shape.dots.has_value() || !someLetterHasDots(*shape.dots))
        return;
    std::stable_partition(candidates.begin(), candidates.end(), [&](const ClassDistance& c) {
        const std::optional<ArabicDots> dots = countedDots(ArabicBaseCode(c.cls));
        return !dots.has_value() || *dots == *shape.dots;
    });
}

int RecognizeArabicLineNode(
    ClassifierContext& context, LineNode* n, const LabelMap& labels, ArabicLineMetrics& metrics, uint8_t classByte)
{
    if (n->spaceFlag != 0 || n->cellBitmap == nullptr)
        return 0;
    const int32_t glyph = metrics.letterHeight;
    const std::vector<uint8_t> cell(n->cellBitmap, n->cellBitmap + n->box.width() * n->box.height());
    const std::vector<uint16_t> classes
        = SelectArabicClasses(ArabicGroupFlags(kArabicPieceKind, n->arabic.form, n->arabic.markCount, n->box.width(),
                                  n->box.height(), glyph, glyph),
            classByte);
    const int count = classes.empty() ? 0 : RecognizeArabicCell(context, cell, n->box, classes);
    if (count < 0)
        return count;
    const ArabicCellShape shape = pieceShape(n, labels);
    metrics.baseline = n->arabic.meanBaseline;
    n->result.count = 0;
    std::array<ClassDistance, kMaxCandidates> kept {};
    for (int i = 0; i < count; ++i) {
        const ClassDistance& c = context.candidates[static_cast<size_t>(i)];
        if (ArabicClassFitsCell(c.cls, shape, metrics))
            kept[n->result.count++] = c;
    }
    PreferArabicDottedReadings(shape, std::span(kept.data(), n->result.count));
    for (uint8_t i = 0; i < n->result.count; ++i) {
        n->result.candidates[i] = kept[i].cls;
        n->result.distances[i] = static_cast<uint16_t>(std::min<uint32_t>(kept[i].distance, 65535));
    }
    if (n->result.count > 0) {
        SetArabicNodeOpen(n, true);
        const LineBox mark = ArabicFirstMarkBox(n);
        SetArabicNodeFirstMarkNarrow(n, n->arabic.markCount > 0 && 10 * mark.width() < 13 * mark.height());
        MeasureArabicLoops(n, labels, metrics.stroke);
    }
    return n->result.count;
}

bool ClassifyArabicLineNodes(ClassifierContext& context, LineWorkArea& area, LineNode* textLine, const LabelMap& labels,
    ArabicLineMetrics& metrics, uint8_t classByte)
{
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        LineNode* next = n->next;
        if (n->spaceFlag == 0 && n->cellBitmap != nullptr) {
            const int count = RecognizeArabicLineNode(context, n, labels, metrics, classByte);
            if (count < 0)
                return false;
            if (count == 0)
                RemoveComponentNode(area, n);
        }
        n = next;
    }
    return true;
}

int RecognizeArabicCell(
    ClassifierContext& context, const std::vector<uint8_t>& cell, const LineBox& box, std::span<const uint16_t> classes)
{
    NormalisedCharImage grid;
    if (!NormaliseCharImage(box.width(), box.height(), cell.data(), grid))
        return -1;
    CharFeatureVector features {};
    ComputeCharFeatures(grid, box.width(), box.height(), features);
    return MatchClasses(context, features, classes.data(), static_cast<int32_t>(classes.size()));
}

bool RunArabicLinePipeline(ClassifierContext& context, ClassifierContext* ligatures, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classByte)
{
    LabelMap labels;
    ArabicStageMeasures measures;
    LineNode* textLine = CutArabicLineIntoPieces(lineImage, area, labels, measures);
    if (textLine == nullptr)
        return false;
    ArabicLineMetrics metrics = lineMetrics(textLine, measures);
    if (!ClassifyArabicLineNodes(context, area, textLine, labels, metrics, classByte))
        return false;
    FilterArabicSpaces(area, textLine, measures.ascender);
    HarmonizeWordScripts(textLine);
    FixPunctuationByPosition(textLine, measures.stroke);
    MergeBrokenLetters(area, textLine, labels, measures);
    ResolveMarksByShape(textLine, labels, measures);
    ResolveLettersByDots(textLine, measures);
    if (ligatures != nullptr && !ReclassifyWeakArabicNodes(*ligatures, textLine))
        return false;
    if (!SplitMergedLetters(area, textLine, labels, metrics.letterHeight))
        return false;
    SwapLigatureCandidates(textLine);
    if (!SplitLigatureNodes(area, textLine))
        return false;
    ConvertArabicClassesToCodes(textLine);
    return textLine->firstChild != nullptr;
}
