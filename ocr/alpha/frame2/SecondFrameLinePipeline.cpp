#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/CellMerging.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/CellSplitting.h"
#include "ocr/alpha/frame2/ComponentCleanup.h"
#include "ocr/alpha/frame2/ContextCorrection.h"
#include "ocr/alpha/frame2/LineGuides.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"
#include "ocr/alpha/frame2/WordCorrections.h"
#include "ocr/alpha/frame2/WordSpaces.h"

#include <algorithm>
#include <cstdint>

namespace {

// A module without a word layer: its stages read no dictionary and no rules.
const WordRules kNoWordRules {};

// Extraction, specks (on the first extraction only) and the sort; false when no component is left.
bool extract(LineWorkArea& area, LabelMap& labels, const BitmapPTR& image, bool dropSpecks)
{
    if (!ExtractLineComponents(area, labels, image))
        return false;
    LineNode* textLine = FirstTextLine(area);
    if (textLine == nullptr)
        return false;
    if (dropSpecks)
        DropSpecks(area, textLine);
    if (textLine->firstChild == nullptr)
        return false;
    textLine->box.left = 32767;
    textLine->box.bottom = 32767;
    SortComponentsByLeft(area, textLine);
    return true;
}

// A line broken into too many pieces is repaired on a copy of its image and extracted again from
// it; without memory for the copy or the repair, the components stay as they are.
bool repairGaps(LineWorkArea& area, LabelMap& labels, SecondFrameLineImage& image)
{
    if (!CopyLineImage(*image.original, image.repaired) || !RepairLineGaps(labels, image.repaired))
        return true;
    ReleaseLineWorkArea(area);
    if (!InitLineWorkArea(area, kSecondFrameFirstBatch, kSecondFrameGrowthStep))
        return false;
    labels.clear();
    return extract(area, labels, image.repaired, false);
}

// The clean-up of the components up to their cell bitmaps; false when the line is left empty or
// memory is short.
bool cleanUpComponents(LineWorkArea& area, LineNode* textLine, LabelMap& labels)
{
    const int32_t n = DropSmallComponentsIfCrowded(area, textLine);
    uint16_t w = 0;
    uint16_t h = 0;
    MeasureLineCharSize(textLine, w, h);
    RemoveOffBandMarks(area, textLine, h / 4, h);
    const bool slanted = MeasureSlantOnLabels(textLine, labels) != 0;
    MeasureLineCharSize(textLine, w, h);
    MergeComponentParts(area, textLine, slanted, labels, w, h, n);
    RemoveOffBandMarks(area, textLine, h / 16, h);
    return textLine->firstChild != nullptr && BuildCellBitmaps(textLine, labels);
}

void raiseWidth(SecondFrameLinePass& pass)
{
    pass.Wc = std::max(pass.Wc, 2 * pass.Hc / 3);
}

// The reading of the cut cells: classification, italic test, word spaces, guides and the later
// stages up to the conversion to codes.
bool readCells(SecondFrameLinePass& pass)
{
    LineNode* textLine = FirstTextLine(pass.area);
    MeasureAndClassifyLineCells(pass, textLine);
    pass.italic = DetectItalicLine(pass.tables, textLine, pass.module.constants().italicStrokeDistance) != 0;
    if (!InsertWordSpaces(pass, textLine, pass.Wc, pass.italic) || !OrderCandidatesByGeometry(pass, false, true))
        return false;
    raiseWidth(pass);
    SplitWideCells(pass);
    uint16_t w = 0;
    uint16_t h = 0;
    MeasureLineCharSize(textLine, w, h);
    pass.Wc = w;
    pass.Hc = h;
    raiseWidth(pass);
    MergeBrokenCellsPass(pass, pass.Wc, pass.Hc);
    if (!OrderCandidatesByGeometry(pass, true, true))
        return false;
    CorrectLineByContext(pass, pass.Hc, pass.Wc);
    // A classification that fails in a merging pass ends that pass; the line goes on.
    MergeForDictionaryPass(pass, pass.Wc, pass.Hc);
    const bool split = SplitWordCells(pass, pass.Wc, pass.Hc) == 1;
    MergeStrokePairsPass(pass, pass.Wc, pass.Hc);
    if (split && !OrderCandidatesByGeometry(pass, true, true))
        return false;
    RefineCellsInContext(pass, textLine);
    if (!OrderCandidatesByGeometry(pass, true, false))
        return false;
    SplitJoinedMarks(pass, pass.Wc, pass.Hc);
    CorrectLineByContext(pass, pass.Hc, pass.Wc);
    CorrectLineByContext(pass, pass.Hc, pass.Wc);
    TrimLineAndStrayMarks(pass, textLine, pass.Hc);
    CorrectWordsByDictionary(pass);
    MatchWordCase(pass);
    RepairAddressText(pass, pass.Wc);
    ConvertClassesToCodes(pass.area, pass.tables, false);
    const auto wordPasses = pass.module.constants().wordPasses;
    if (wordPasses != nullptr && !wordPasses(pass))
        return false;
    textLine = FirstTextLine(pass.area);
    return textLine != nullptr && textLine->firstChild != nullptr;
}

} // namespace

bool ExtractSecondFrameComponents(
    const BitmapPTR& lineImage, LineWorkArea& area, LabelMap& labels, SecondFrameLineImage& image)
{
    // Boxes and label-map sides are 16-bit: a longer side is refused, not wrapped.
    if (lineImage.header == nullptr || lineImage.bits == nullptr || lineImage.header->bitCount != 1
        || lineImage.header->width > INT16_MAX || lineImage.header->height > INT16_MAX || lineImage.header->height < 1)
        return false;
    image.original = &lineImage;
    if (!InitLineWorkArea(area, kSecondFrameFirstBatch, kSecondFrameGrowthStep)
        || !labels.allocate(lineImage.header->width, lineImage.header->height)
        || !extract(area, labels, lineImage, true))
        return false;
    switch (NeedsGapRepair(FirstTextLine(area))) {
    case GapRepairNeed::TooManyComponents:
        return false;
    case GapRepairNeed::Repair:
        return repairGaps(area, labels, image);
    case GapRepairNeed::None:
        break;
    }
    return true;
}

bool RunSecondFrameLinePipeline(const SecondFrameModule& module, RecognizerContext& context, const BitmapPTR& lineImage,
    LineWorkArea& area, uint8_t classByte, int16_t variant)
{
    LabelMap labels;
    SecondFrameLineImage image;
    if (!ExtractSecondFrameComponents(lineImage, area, labels, image)
        || !cleanUpComponents(area, FirstTextLine(area), labels))
        return false;
    labels.release();
    const WordDictionary words = module.wordDictionary();
    const WordRules& rules = words.rules != nullptr ? *words.rules : kNoWordRules;
    SecondFrameLinePass pass {module, context, area, image.read(), classByte, variant, words, rules};
    return readCells(pass);
}
