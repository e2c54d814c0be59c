/*
 * Runs a module's steps in dependent order: the levels take the height just measured, and the
 * shape bits take both. When the levels fail, the stage ends before shape bits or promotion run.
 */
#include "ocr/alpha/frame2/LineCandidateOrder.h"

bool OrderLineCandidates(const LineOrderSteps& steps, const LineOrderMeasures& measures, LineNode* textLine,
    bool promote, bool measure, bool slanted)
{
    if (measure) {
        steps.glyphSizes(textLine, measures.typicalWidth, measures.typicalHeight);
        if (!steps.levels(textLine, measures.levels, measures.typicalHeight))
            return false;
        steps.shapeFlags(textLine, measures.levels, measures.typicalWidth, measures.typicalHeight, slanted);
    }
    if (promote) {
        for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
            if (c->spaceFlag == 0)
                steps.promote(c);
        }
    }
    return true;
}
