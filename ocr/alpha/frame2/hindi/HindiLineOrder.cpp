/*
 * Fits the Hindi steps into the frame's shared ordering and end trimming: a table of four
 * functions drives the ordering, and a callback describes each end cell to the trimmer. The two
 * meet in shapeConfidence, which the promotion sets and the trimming reads as a sign of doubt.
 */
#include "ocr/alpha/frame2/hindi/HindiLineOrder.h"

#include "ocr/alpha/frame2/LineEnds.h"
#include "ocr/alpha/frame2/hindi/HindiCandidates.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassTests.h"
#include "ocr/alpha/frame2/hindi/HindiShapeFlags.h"

namespace {

// The frame's margin for a fitting candidate over a first reading it does not fit.
constexpr int kFittingFactor = 11;

} // namespace

void PromoteHindiFittingCandidate(LineNode* cell)
{
    CellCandidateBlock& record = cell->result;
    const int k = hindi::FindFittingCandidate(record.candidates, record.count, cell->devanagari.shapeFlags, 0);
    if (k == 0)
        return;
    // The index test comes first: a k at or past count points at no candidate, so it must not
    // reach the array access and marks the cell as unfit, just like a candidate that is too far
    // behind.
    if (k >= record.count || hindi::PromoteCandidateIfClose(record, record.candidates[k], kFittingFactor) == 0)
        cell->devanagari.shapeConfidence = kHindiShapeUnfit;
}

namespace hindi {

bool OrderLineCandidates(
    const LineOrderMeasures& measures, LineNode* textLine, bool promote, bool measure, bool slanted)
{
    static const LineOrderSteps steps {
        [](const LineNode* line, int32_t& W, int32_t& H) { EstimateGlyphSizes(line, W, H); }, MeasureHindiLineLevels,
        AssignHindiShapeFlags, PromoteHindiFittingCandidate};
    return ::OrderLineCandidates(steps, measures, textLine, promote, measure, slanted);
}

} // namespace hindi

void TrimWeakHindiLineEnds(LineWorkArea& area, LineNode* textLine)
{
    TrimDoubtfulLineEnds(area, textLine, [](const LineNode* c) {
        const uint16_t best = HindiBestClass(c);
        return LineEndCell {
            c->devanagari.shapeConfidence == kHindiShapeUnfit, IsSignClass(best), best == HindiSingleClass(u'-')};
    });
}
