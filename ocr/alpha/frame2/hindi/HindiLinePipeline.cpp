#include "ocr/alpha/frame2/hindi/HindiLinePipeline.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/ComponentCleanup.h"
#include "ocr/alpha/frame2/hindi/DevanagariSegmentation.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"

bool RunHindiLinePipeline(const HindiModule& module, ClassifierContext& context, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classValue)
{
    // Boxes are 16-bit: a longer side is refused, not wrapped.
    if (lineImage.header == nullptr || lineImage.bits == nullptr || lineImage.header->bitCount != 1
        || lineImage.header->width < 1 || lineImage.header->width > INT16_MAX || lineImage.header->height < 1
        || lineImage.header->height > INT16_MAX)
        return false;
    LabelMap labels;
    if (!InitLineWorkArea(area, kHindiFirstBatch, kHindiGrowthStep)
        || !labels.allocate(lineImage.header->width, lineImage.header->height)
        || !ExtractLineComponents(area, labels, lineImage))
        return false;
    LineNode* textLine = FirstTextLine(area);
    if (textLine == nullptr)
        return false;
    DropTinyComponents(area, textLine);
    if (textLine->firstChild == nullptr)
        return false;
    textLine->box.left = INT16_MAX;
    textLine->box.bottom = INT16_MAX;
    SortComponentsByLeft(area, textLine);
    if (NeedsGapRepair(textLine) == GapRepairNeed::TooManyComponents)
        return false;
    DropSmallComponentsIfCrowded(area, textLine);
    DevanagariLine devanagari;
    if (!RunDevanagariStage(area, labels, textLine, devanagari) || textLine->firstChild == nullptr
        || !BuildCellBitmaps(textLine, labels))
        return false;
    labels.release();
    int32_t typicalWidth = 0;
    int32_t typicalHeight = 0;
    EstimateGlyphSizes(textLine, typicalWidth, typicalHeight);
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (RecognizeHindiLineNode(context, node, typicalWidth, typicalHeight, module.classMasks(), classValue) <= 0
            || devanagari.body == 0)
            continue;
        if (!devanagari.carriesNasalMark(node))
            PreferReadingsWithoutNasal(node->result);
        PreferDevanagariLookAlike(node, module.confusableGroups(), module.confusableCounts());
    }
    return true;
}
