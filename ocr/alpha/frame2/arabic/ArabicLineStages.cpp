/*
 * Turns a line picture into letter pieces and spaces by changing one linked list of nodes in
 * place. The front end extracts the components and drops small ones, then hands the list and its
 * label map to the stages. Measures taken early, the stroke first, feed the later steps, so their
 * order matters. A failing step ends the run with the list partly changed.
 */
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"

#include "ocr/alpha/frame2/ComponentCleanup.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/arabic/ArabicBaseline.h"
#include "ocr/alpha/frame2/arabic/ArabicBodyChecks.h"
#include "ocr/alpha/frame2/arabic/ArabicBodyCuts.h"
#include "ocr/alpha/frame2/arabic/ArabicBodyMerges.h"
#include "ocr/alpha/frame2/arabic/ArabicComponentStages.h"
#include "ocr/alpha/frame2/arabic/ArabicMarkAttachment.h"
#include "ocr/alpha/frame2/arabic/ArabicShapeMeasures.h"

bool RunArabicLineStages(LineWorkArea& area, LineNode* textLine, LabelMap& labels, ArabicStageMeasures* measures)
{
    ArabicStageMeasures m;
    ClassifyArabicComponentRoles(textLine);
    m.stroke = MeasureArabicStrokeWidth(textLine, labels);
    EstimateArabicBaseline(textLine, labels, m.stroke);
    const ArabicStrokeHeights heights = MeasureArabicStrokeHeights(textLine, m.stroke);
    m.ascender = heights.ascender;
    m.minor = heights.minor;
    if (!SplitArabicThinColumns(area, textLine, labels, m.stroke) || !InsertArabicGapSpaces(area, textLine)
        || !SegmentArabicComponents(area, textLine, labels, m.stroke, heights))
        return false;
    const ArabicMarkSize marks = MeasureArabicMarkSize(textLine, m.stroke);
    m.markWidth = marks.width;
    m.markHeight = marks.height;
    // The mean mark side, halves rounded up: 5 by 4 gives 5, from which AttachArabicMarks derives
    // reaches of 7 and 14.
    const int32_t md = (marks.width + marks.height + 1) / 2;
    // Attachment takes a mark's neighbours from list order, so marks must be in place first.
    OrderArabicMarks(textLine);
    ComputeArabicPieceFeatures(textLine, labels, m.stroke, m.ascender);
    m.tallHeight = MeasureArabicTallHeight(textLine, m.ascender, m.markHeight);
    AttachArabicMarks(textLine, m.stroke, md);
    if (!ValidateArabicPieces(area, textLine, m.stroke, m.tallHeight, md)
        || !DetachArabicTails(area, textLine, labels, m.markWidth))
        return false;
    // Clears the pieces' baselineRows, which AppendArabicMark reads to choose a mark's side, so
    // attachment must come before.
    RegroupArabicMarks(textLine);
    MergeArabicPieces(area, textLine, labels, m.stroke);
    MarkArabicQuotes(area, textLine, labels, m.stroke, m.markWidth, m.markHeight);
    // Filled in before the last steps that can fail, so false may still leave measures set.
    if (measures != nullptr)
        *measures = m;
    if (!BuildArabicCellBitmaps(textLine, labels))
        return false;
    // Follows the nextMark chains, which the next step clears as it removes the mark nodes.
    CountArabicPieceDots(textLine, m.markHeight);
    return DropLooseArabicMarks(area, textLine);
}

LineNode* CutArabicLineIntoPieces(
    const BitmapPTR& lineImage, LineWorkArea& area, LabelMap& labels, ArabicStageMeasures& measures)
{
    SecondFrameLineImage image;
    if (!ExtractSecondFrameComponents(lineImage, area, labels, image))
        return nullptr;
    LineNode* textLine = FirstTextLine(area);
    DropSmallComponentsIfCrowded(area, textLine);
    return textLine->firstChild != nullptr && RunArabicLineStages(area, textLine, labels, &measures) ? textLine
                                                                                                     : nullptr;
}
