#include "ocr/alpha/frame2/arabic/ArabicLinePipeline.h"

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/arabic/ArabicClassLists.h"
#include "ocr/alpha/frame2/arabic/ArabicLetterSplits.h"
#include "ocr/alpha/frame2/arabic/ArabicLigatures.h"
#include "ocr/alpha/frame2/arabic/ArabicShapeMeasures.h"
#include "ocr/alpha/frame2/arabic/ArabicWordStages.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace {

struct CellReading {
    LineBox box {};
    uint8_t form = kArabicIsolated;
    int32_t marks = 0;
    bool narrowFirstMark = false;
    uint8_t count = 0;
    std::array<ClassDistance, kMaxCandidates> candidates {};
    uint64_t cost = std::numeric_limits<uint64_t>::max();
    std::vector<uint8_t> cell; // the chosen cell's bitmap, for the ligature reading
};

ArabicForm formAt(size_t first, size_t end, size_t stretches)
{
    if (first == 0 && end == stretches)
        return kArabicIsolated;
    if (first == 0)
        return kArabicFinal; // the left end of a joined piece
    return end == stretches ? kArabicInitial : kArabicMedial;
}

// Whether stretches first..end-1 of a piece hold a join between two of them: a cut with more than
// a pen's columns of the cell on either side (a stretch of a column or two at an end is a tail).
bool holdsJoin(const ArabicPiece& piece, size_t first, size_t end, int32_t stroke)
{
    for (size_t k = first + 1; k < end; ++k)
        if (piece.cuts[k] - piece.cuts[first] > stroke && piece.stretchEnd(end - 1) - piece.cuts[k] + 1 > stroke)
            return true;
    return false;
}

// A join lies inside a letter only where it runs along the baseline between two parts of it: a
// seen's teeth, a beh's body, a Kufi lam-alef's two strokes. A letter that joins nothing on its left
// (alef, dal, reh, waw ...), a lam, whose stem runs down into its own bowl, and anything but an
// Arabic letter read over a join are two letters, as "لى" drawn large, whose lam and yeh together
// match a lam's, a reh's or a J's outline.
bool splitAtJoin(uint16_t cls, bool join)
{
    const char16_t base = ArabicBaseCode(cls);
    const bool lamAlef = base >= u'\uFEF5' && base <= u'\uFEFC';
    return join && !lamAlef && (base == u'\u0644' || !ArabicJoinsOnLeft(base));
}

// The best reading of a piece as letters, right-most letter first.
bool readPiece(ClassifierContext& context, const ArabicLineCut& cut, const ArabicPiece& piece, uint8_t classByte,
    std::vector<CellReading>& letters)
{
    const size_t n = piece.stretchCount();
    std::vector<uint64_t> best(n + 1, std::numeric_limits<uint64_t>::max());
    std::vector<CellReading> chosen(n + 1);
    std::vector<size_t> from(n + 1, 0);
    best[0] = 0;
    const uint64_t cellCost = uint64_t {kArabicCellCost} * static_cast<uint64_t>(cut.metrics.letterHeight);
    std::vector<uint8_t> cell;
    for (size_t end = 1; end <= n; ++end) {
        for (size_t first = end > kArabicMostStretchesPerLetter ? end - kArabicMostStretchesPerLetter : 0; first < end;
             ++first) {
            if (best[first] == std::numeric_limits<uint64_t>::max())
                continue;
            CellReading reading;
            reading.form = formAt(first, end, n);
            ArabicCellShape shape;
            if (!BuildArabicCell(cut, piece, first, end - 1, cell, reading.box, &shape))
                continue;
            const int32_t glyph = cut.metrics.letterHeight;
            const std::vector<uint16_t> classes
                = SelectArabicClasses(ArabicGroupFlags(kArabicPieceKind, reading.form, shape.marks, reading.box.width(),
                                          reading.box.height(), glyph, glyph),
                    classByte);
            const int count = classes.empty() ? 0 : ReadArabicCell(context, cell, reading.box, classes);
            if (count < 0)
                return false;
            // Only the readings the cell's body and marks allow, those its dots show first.
            const bool join = holdsJoin(piece, first, end, cut.metrics.stroke);
            for (int i = 0; i < count; ++i) {
                const uint16_t cls = context.candidates[static_cast<size_t>(i)].cls;
                if (ArabicClassFitsCell(cls, shape, cut.metrics) && !splitAtJoin(cls, join))
                    reading.candidates[reading.count++] = context.candidates[static_cast<size_t>(i)];
            }
            PreferArabicDottedReadings(shape, std::span(reading.candidates.data(), reading.count));
            if (reading.count == 0)
                continue;
            reading.marks = shape.marks;
            reading.narrowFirstMark = shape.marks > 0 && 10 * shape.firstMark.width() < 13 * shape.firstMark.height();
            // Weighed by the columns the cell covers, so that a piece costs the same whatever number
            // of cells it is read as, and the reading with the nearer cells wins.
            reading.cost = uint64_t {reading.candidates[0].distance}
                    * static_cast<uint64_t>(piece.stretchEnd(end - 1) - piece.cuts[first] + 1)
                + cellCost;
            if (best[first] + reading.cost < best[end]) {
                best[end] = best[first] + reading.cost;
                chosen[end] = reading;
                chosen[end].cell = cell;
                from[end] = first;
            }
        }
    }
    if (best[n] == std::numeric_limits<uint64_t>::max())
        return true; // nothing in the piece reads: it gives no letter
    for (size_t end = n; end > 0; end = from[end])
        letters.push_back(chosen[end]);
    return true;
}

LineNode* appendNode(LineWorkArea& area, LineNode* textLine, LineNode*& last, LineBox box)
{
    LineNode* node = InsertComponentNode(area, textLine, last, nullptr, box, 0);
    if (node != nullptr)
        last = node;
    return node;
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
    if (ArabicLetterIsTall(base))
        return kArabicTallTenths * metrics.ascent <= 10 * shape.bodyRise;
    return !IsArabicLetter(base) || 10 * shape.bodyRise < kArabicShortTenths * metrics.ascent;
}

void PreferArabicDottedReadings(const ArabicCellShape& shape, std::span<ClassDistance> candidates)
{
    if (!shape.dots.has_value())
        return;
    std::stable_partition(candidates.begin(), candidates.end(), [&](const ClassDistance& c) {
        const std::optional<ArabicDots> dots = ArabicLetterDots(ArabicBaseCode(c.cls));
        return !dots.has_value() || *dots == *shape.dots;
    });
}

int ReadArabicCell(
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
    ArabicLineCut cut;
    if (!CutArabicLine(lineImage, cut) || !InitLineWorkArea(area, 100, 50))
        return false;
    const LineBox whole {
        0, static_cast<int16_t>(lineImage.header->height - 1), static_cast<int16_t>(lineImage.header->width - 1), 0};
    LineNode* group = InsertLineGroupNode(area, nullptr, nullptr, whole, 0);
    LineNode* textLine = group != nullptr ? InsertTextLineNode(area, group, nullptr, nullptr, whole, 0) : nullptr;
    if (textLine == nullptr)
        return false;
    LineNode* last = nullptr;
    // Left to right, as every alphabetic line's cells; the dispatch puts them into writing order.
    for (size_t p = 0; p < cut.pieces.size(); ++p) {
        const ArabicPiece& piece = cut.pieces[p];
        std::vector<CellReading> letters;
        if (!readPiece(context, cut, piece, classByte, letters))
            return false;
        if (p > 0 && last != nullptr) {
            const ArabicPiece& left = cut.pieces[p - 1];
            // Every gap is a space until the line's own gaps say which are words'.
            if (piece.box.left - left.box.right - 1 > 0) {
                const LineBox gap {static_cast<int16_t>(left.box.right + 1), textLine->box.top,
                    static_cast<int16_t>(std::max(left.box.right + 1, piece.box.left - 1)), textLine->box.bottom};
                LineNode* space = appendNode(area, textLine, last, gap);
                if (space == nullptr)
                    return false;
                MakeSpaceNode(space);
            }
        }
        // The piece's letters came right-most first.
        for (auto letter = letters.rbegin(); letter != letters.rend(); ++letter) {
            LineNode* node = appendNode(area, textLine, last, letter->box);
            if (node == nullptr)
                return false;
            SetArabicNodeForm(node, letter->form);
            SetArabicNodeMarks(node, letter->marks);
            SetArabicNodeFirstMarkNarrow(node, letter->narrowFirstMark);
            SetArabicNodeOpen(node, true);
            node->arabic.role = 1;
            node->labelId = piece.label;
            MeasureArabicLoops(node, cut.labels, cut.metrics.stroke);
            node->cellBitmap = new (std::nothrow) uint8_t[letter->cell.size()];
            if (node->cellBitmap == nullptr)
                return false;
            std::copy(letter->cell.begin(), letter->cell.end(), node->cellBitmap);
            node->result.count = letter->count;
            for (uint8_t i = 0; i < letter->count; ++i) {
                node->result.candidates[i] = letter->candidates[i].cls;
                node->result.distances[i]
                    = static_cast<uint16_t>(std::min<uint32_t>(letter->candidates[i].distance, 65535));
            }
        }
    }
    FilterArabicSpaces(area, textLine, cut.metrics.ascent);
    HarmonizeWordScripts(textLine);
    if (ligatures != nullptr && !ReclassifyWeakArabicNodes(*ligatures, textLine))
        return false;
    if (!SplitMergedLetters(area, textLine, cut.labels, cut.metrics.letterHeight))
        return false;
    SwapLigatureCandidates(textLine);
    if (!SplitLigatureNodes(area, textLine))
        return false;
    ConvertArabicClassesToCodes(textLine);
    return textLine->firstChild != nullptr;
}
