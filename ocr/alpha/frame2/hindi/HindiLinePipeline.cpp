/*
 * Labels the image's ink into components, settles them into cells, and from then on works on the
 * cells' own bitmaps and candidate lists. The label map serves every step up to the bitmaps and is
 * released after them, so a step that needs labels must run earlier. Each cell is first classified
 * by itself; the passes that follow weigh whole words, spaces and neighbours, and each takes the
 * lists as the passes before it left them.
 */
#include "ocr/alpha/frame2/hindi/HindiLinePipeline.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/ComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/DevanagariGlyphRules.h"
#include "ocr/alpha/frame2/hindi/DevanagariSegmentation.h"
#include "ocr/alpha/frame2/hindi/HindiBoxMeasures.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/HindiConjunctComposition.h"
#include "ocr/alpha/frame2/hindi/HindiDictionaryPasses.h"
#include "ocr/alpha/frame2/hindi/HindiLookAlikes.h"
#include "ocr/alpha/frame2/hindi/HindiSequenceAlternates.h"
#include "ocr/alpha/frame2/hindi/HindiWordSpaces.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

bool RunHindiLinePipeline(const HindiModule& module, ClassifierContext& context, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classValue)
{
    // Boxes are 16-bit: a longer side is refused, not wrapped.
    if (lineImage.header == nullptr || lineImage.bits == nullptr || lineImage.header->bitCount != 1
        || lineImage.header->width < 1 || lineImage.header->width > INT16_MAX || lineImage.header->height < 1
        || lineImage.header->height > INT16_MAX)
        return false;
    LabelMap labels;
    if (!labels.allocate(lineImage.header->width, lineImage.header->height))
        return false;
    // The components of the image in a fresh work area; none when memory runs out or no ink is left.
    const auto extract = [&area, &labels, &lineImage](bool dropTiny) -> LineNode* {
        // Extraction can run twice on this one map, so the labels of the first run have to go
        // before the second run writes its own.
        labels.clear();
        LineNode* line = CreateLineWorkArea(area, kHindiFirstBatch, kHindiGrowthStep)
                && ExtractLineComponents(area, labels, lineImage)
            ? FirstTextLine(area)
            : nullptr;
        if (line != nullptr && dropTiny)
            DropTinyComponents(area, line);
        if (line == nullptr || line->firstChild == nullptr)
            return nullptr;
        // The sort gathers the line's left and bottom anew from its children.
        line->box = LineBox {INT16_MAX, line->box.top, line->box.right, INT16_MAX};
        SortComponentsByLeft(area, line);
        return line;
    };
    LineNode* textLine = extract(true);
    if (textLine == nullptr)
        return false;
    switch (CheckComponentCount(textLine)) {
    case GapRepairNeed::TooManyComponents:
        return false;
    // The second extraction makes the work area anew, so textLine has to be taken from it again;
    // the assignment sits inside the condition for that reason. It passes false, so tiny
    // components of the repaired image are not dropped here.
    case GapRepairNeed::Repair:
        // A line broken into specks is read from its repaired image; without memory it is read as it is.
        if (RepairLineGaps(labels, lineImage) && (textLine = extract(false)) == nullptr)
            return false;
        break;
    case GapRepairNeed::None:
        break;
    }
    DropSmallComponentsIfCrowded(area, textLine);
    DevanagariLine devanagari;
    if (!RunDevanagariStage(area, labels, textLine, devanagari) || textLine->firstChild == nullptr)
        return false;
    int32_t typicalWidth = 0;
    int32_t typicalHeight = 0;
    EstimateGlyphSizes(textLine, typicalWidth, typicalHeight);
    if (!RemoveAdjacentLineFragments(area, textLine, 1, typicalHeight) || textLine->firstChild == nullptr
        || !BuildCellBitmaps(textLine, labels))
        return false;
    labels.release();
    // Estimated a second time because the pieces of adjacent lines, now removed, could have
    // counted in the first estimate; classification, spacing and the later passes all use these
    // values.
    EstimateGlyphSizes(textLine, typicalWidth, typicalHeight);
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        // The order of these tests matters: RecognizeHindiLineNode does the classifying, so on a
        // line whose body is 0 the cells are still classified and just the preferences below are
        // skipped. A node with finalFlag set is not classified here at all.
        if (node->finalFlag != 0
            || RecognizeHindiLineNode(context, node, typicalWidth, typicalHeight, module.classMasks(), classValue) <= 0
            || devanagari.body == 0)
            continue;
        if (!devanagari.carriesNasalMark(node))
            PreferReadingsWithoutNasal(node->result);
        if (!devanagari.mayCarryNukta(node))
            PreferReadingsWithoutNukta(node->result, devanagari.carriesNasalMark(node));
        PreferPlainReadings(node->result, devanagari.carriesNasalMark(node));
        PreferDevanagariLookAlike(node, module.confusableGroups(), module.confusableCounts());
    }
    const bool italic = DetectHindiItalicLine(textLine);
    // A space whose mask cannot be had ends the spacing only: the line reads on with the spaces made.
    InsertHindiWordSpaces(textLine, area, typicalWidth, italic);
    if (ComposeHindiConjuncts(
            context, textLine, area, typicalWidth, typicalHeight, devanagari.body, module.classMasks(), classValue)
        == 0)
        return false;
    // Height comes before width here, the reverse of the conjunct call above; both are int32_t, so
    // a swap would compile unnoticed.
    if (!ResolveHindiLookAlikes(module, context, area, textLine, typicalHeight, typicalWidth, italic))
        return false;
    PromoteHindiSequenceAlternates(textLine);
    PromoteSplitCellAlternates(textLine);
    ApplyDevanagariGlyphRules(textLine, typicalHeight);
    const HindiWordPass words {module.dictionary().reader(), module.confusableGroups(), module.confusableCounts()};
    CorrectHindiWordsByDictionary(textLine, words);
    ResolveColonOrVisarga(textLine, words, typicalHeight);
    // Comes last so that it goes by the readings the passes above have settled.
    RemoveSpacesBeforeDanda(textLine, area);
    return true;
}
