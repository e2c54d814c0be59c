/*
 * Reads a 1-bit line image into ranked character cells by running the stages over one work area in
 * a fixed order. Component work comes first and depends on the label map; once the cell bitmaps
 * are built, the map is released. Recognition, spaces and levels follow, then splits, verification
 * and second readings, with the candidates ordered again where cells or readings changed. W and H
 * are estimated again as the cells change and passed on to the later stages. The final passes work
 * on the settled cells, and a failure along the way returns false with the work area left to the
 * caller.
 */
#include "ocr/alpha/frame2/thai/ThaiLinePipeline.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/thai/ThaiAddressPunctuation.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiCellJoining.h"
#include "ocr/alpha/frame2/thai/ThaiCellVerification.h"
#include "ocr/alpha/frame2/thai/ThaiComponentCuts.h"
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"
#include "ocr/alpha/frame2/thai/ThaiGlyphGrouping.h"
#include "ocr/alpha/frame2/thai/ThaiLatinWords.h"
#include "ocr/alpha/frame2/thai/ThaiLineCleaning.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"
#include "ocr/alpha/frame2/thai/ThaiMarkSequences.h"
#include "ocr/alpha/frame2/thai/ThaiReclassification.h"
#include "ocr/alpha/frame2/thai/ThaiSaraAm.h"
#include "ocr/alpha/frame2/thai/ThaiStrayPixels.h"
#include "ocr/alpha/frame2/thai/ThaiTextRows.h"
#include "ocr/alpha/frame2/thai/ThaiTouchingSplits.h"
#include "ocr/alpha/frame2/thai/ThaiWideSplits.h"
#include "ocr/alpha/frame2/thai/ThaiWordSpaces.h"

#include <algorithm>

namespace {

// Extraction into a fresh work area, the text line sorted by left edge with its box rebuilt; none
// when memory runs out or the image holds no ink.
LineNode* extract(LineWorkArea& area, LabelMap& labels, const BitmapPTR& lineImage)
{
    // The map is reused when a repaired image is extracted again, so the labels of the first pass
    // must go.
    labels.clear();
    if (!InitLineWorkArea(area, kThaiFirstBatch, kThaiGrowthStep) || !ExtractLineComponents(area, labels, lineImage))
        return nullptr;
    LineNode* textLine = FirstTextLine(area);
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return nullptr;
    // Accepted images have sides of at most INT16_MAX, so these starting values cannot undercut a
    // real left or bottom edge when the box is rebuilt.
    textLine->box.left = INT16_MAX;
    textLine->box.bottom = INT16_MAX;
    SortComponentsByLeft(area, textLine);
    return textLine;
}

} // namespace

void CleanThaiLineComponents(LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t& W, int32_t& H)
{
    const int32_t components = RemoveRuleComponents(area, textLine);
    EstimateThaiGlyphSizes(textLine, W, H);
    SeparateThaiTextRows(area, textLine, 0, H);
    const bool imageSlant = MeasureSlantOnLabels(textLine, labels) != 0;
    // The first estimate still included ink of neighbouring rows; the cuts and the grouping need
    // sizes taken without it.
    EstimateThaiGlyphSizes(textLine, W, H);
    SplitOverhangingComponents(textLine, area, labels, W, H);
    GroupThaiGlyphComponents(textLine, area, imageSlant, labels, W, H, components);
    SeparateThaiTextRows(area, textLine, 1, H);
}

uint32_t ThaiClassValue(uint16_t classValue, uint16_t variant)
{
    // 32 bits: variant 15 sets bit 16.
    uint32_t value = classValue;
    // Variant 2 adds 8, so class value 1 becomes 9; variant 15 adds 65536, which is why the result
    // is 32 bits wide. An even class value, or a variant outside 2-15, leaves the value unchanged.
    if ((classValue & 1) != 0 && variant >= 2 && variant <= 15)
        value |= 2u << variant;
    return value;
}

bool RunThaiLinePipeline(const ThaiModule& module, ThaiWorkPair& pair, const BitmapPTR& lineImage, LineWorkArea& area,
    uint16_t classValue, uint16_t variant)
{
    // Boxes are 16-bit: a longer side is refused, not wrapped.
    if (lineImage.header == nullptr || lineImage.bits == nullptr || lineImage.header->bitCount != 1
        || lineImage.header->width < 1 || lineImage.header->width > INT16_MAX || lineImage.header->height < 1
        || lineImage.header->height > INT16_MAX)
        return false;
    const auto request = static_cast<uint16_t>(ThaiClassValue(classValue, variant));
    pair.variant = variant;
    LabelMap labels;
    if (!labels.allocate(lineImage.header->width, lineImage.header->height))
        return false;
    LineNode* textLine = extract(area, labels, lineImage);
    if (textLine == nullptr)
        return false;
    // An answer of 2 gives up and 1 asks for a repair. After a repair textLine must be taken anew,
    // because extract sets up the work area again; without one the first extraction is kept.
    const int count = CheckThaiComponentCount(textLine);
    if (count == 2)
        return false;
    // A broken line is read from its repaired image; a repair that leaves nothing to read fails it.
    if (count == 1 && RepairLineGaps(labels, lineImage) && (textLine = extract(area, labels, lineImage)) == nullptr)
        return false;
    // Judged on the raw components, before the cleaning changes them, but acted on only once the
    // cells have bitmaps to trim.
    const bool saltNoisy = IsSaltNoisyThaiLine(textLine);
    int32_t W = 0;
    int32_t H = 0;
    CleanThaiLineComponents(area, textLine, labels, W, H);
    if (textLine->firstChild == nullptr || !BuildCellBitmaps(textLine, labels))
        return false;
    // Only now can the map go: the slant measure, the cuts, the grouping and BuildCellBitmaps all
    // took it.
    labels.release();
    if (saltNoisy)
        TrimThaiLineStrayPixels(textLine);
    EstimateThaiGlyphSizes(textLine, W, H);
    pair.typicalWidth = W;
    pair.typicalHeight = H;
    RecognizeLineNodes(pair, textLine, W, H, request);
    const bool slanted = DetectThaiItalicLine(textLine);
    int32_t noSpace = 0;
    InsertThaiSpaces(textLine, area, W, slanted, noSpace);
    // Measures without promoting: levels and flags are ready for the splits, while the recognised
    // order of candidates stays.
    if (textLine->firstChild == nullptr || !OrderThaiLineCandidates(module, pair, textLine, false, true, slanted))
        return false;
    // Keeps the width at two thirds of the height or more, so a line of narrow glyphs does not
    // make ordinary ones look wide: W = 12 with H = 30 becomes 20. The next estimate overwrites W,
    // hence the repeat below.
    W = std::max(W, 2 * H / 3);
    SplitWideThaiGlyphs({module, pair, area, lineImage, request, W, H, slanted}, true);
    EstimateThaiGlyphSizes(textLine, W, H);
    W = std::max(W, 2 * H / 3);
    CorrectThaiLine({module, pair, area, lineImage, request, W, H, slanted}, textLine);
    if (!OrderThaiLineCandidates(module, pair, textLine, true, true, slanted)
        || !VerifyThaiCellCandidates(module, pair, area, textLine, H, W, slanted))
        return false;
    CheckThaiMarkSequences(textLine, H);
    // Split cells are new boxes, so their flags must be measured before promotion can weigh them.
    if (SplitTouchingThaiGlyphs({module, pair, area, lineImage, request, W, H, slanted}, textLine) != 0
        && !OrderThaiLineCandidates(module, pair, textLine, true, true, slanted))
        return false;
    // Here measure is false: the existing levels and flags stand, and only the promotion is
    // repeated over the new readings.
    if (ReclassifyAmbiguousNodes(module, pair, textLine, area, slanted, request) != 0
        && !OrderThaiLineCandidates(module, pair, textLine, true, false, slanted))
        return false;
    // The cells the cuts and the second readings made are weighed and taken apart again.
    VerifyThaiCellCandidates(module, pair, area, textLine, H, W, slanted);
    CheckThaiMarkSequences(textLine, H);
    // This function does not order candidates again from here on, so the choices of the closing
    // passes are not reweighed against shape flags.
    RemoveSpacesInNumbers(area, textLine, H);
    ComposeThaiSaraAm(textLine);
    FixThaiAddressPunctuation(textLine, area, W);
    ResolveThaiLatinWords(lineImage.header->width, textLine, module.dictionary().reader());
    RunThaiDictionaryPass(textLine, module.dictionary().reader(), H, slanted);
    return true;
}
