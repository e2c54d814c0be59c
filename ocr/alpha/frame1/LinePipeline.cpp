/*
 * Turns a 1-bit image of a text line, or of one character, into cells that end up holding
 * character codes. Components are found through a label map and hung under the work area's text
 * line; they are filtered and joined while the labels exist, then get bitmaps of their own and are
 * classified. The line route goes on to split, merge and correct the cells as class indices, and
 * converts them to codes near the end. Its stages share the work area, the character size in the
 * recognition state and the pass record, which is also what a module's hooks receive.
 */
#include "ocr/alpha/frame1/LinePipeline.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/BrokenCharacterMerge.h"
#include "ocr/alpha/frame1/ComponentFilters.h"
#include "ocr/alpha/frame1/ContextPass.h"
#include "ocr/alpha/frame1/DictionaryCorrection.h"
#include "ocr/alpha/frame1/NumberDigits.h"

#include <algorithm>

namespace {

// Extraction and sorting, shared by the line and the single-character pipelines: false when no
// component was found or memory ran out.
bool extractAndSort(LineWorkArea& area, LabelMap& labels, const BitmapPTR& image)
{
    if (!ExtractLineComponents(area, labels, image))
        return false;
    LineNode* textLine = FirstTextLine(area);
    // An empty line counts as failure here, so callers may use the text line and its first child
    // without a check of their own after a true result.
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return false;
    textLine->box.left = 32767;
    textLine->box.bottom = 32767;
    SortComponentsByLeft(area, textLine);
    return true;
}

bool prepare(const BitmapPTR& image, LineWorkArea& area, LabelMap& labels)
{
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1)
        return false;
    // The label map is allocated only once the work area stands. A false result can therefore
    // leave the area initialised, and it is not released here.
    return InitLineWorkArea(area, kFirstBatch, kGrowthStep)
        && labels.allocate(image.header->width, image.header->height);
}

// Fills the small gaps of a fragmented line and extracts its components again. A byte image that
// cannot be had skips the repair.
bool repairAndExtractAgain(LineWorkArea& area, LabelMap& labels, const BitmapPTR& image)
{
    // No repair is not a failure: the components of the first extraction stay in the area and the
    // line goes on with them.
    if (!RepairLineGaps(labels, image))
        return true;
    // The nodes in the area describe the picture before the repair, so the area is emptied and set
    // up anew before extracting again. Pointers taken from it earlier, the caller's text line
    // among them, must be fetched again afterwards.
    ReleaseLineWorkArea(area);
    if (!InitLineWorkArea(area, kFirstBatch, kGrowthStep))
        return false;
    labels.clear();
    return extractAndSort(area, labels, image);
}

// A line read with the module's second set ends after its first classification, without spaces: a
// cell the set cannot read is dropped.
bool finishFirstClassification(LineWorkArea& area, const ClassTables& tables)
{
    LineNode* textLine = FirstTextLine(area);
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        // The successor is read before the cell can be removed, since a removed node must not be
        // followed.
        LineNode* next = c->next;
        if (c->spaceFlag != 0 || c->result.count == 0)
            RemoveComponentNode(area, c);
        c = next;
    }
    ConvertClassesToCodes(area, tables);
    textLine = FirstTextLine(area);
    return textLine != nullptr && textLine->firstChild != nullptr;
}

// An empty hook counts as success, so only a hook that is set and answers false can stop the line.
bool runHook(bool (*hook)(FirstFrameLinePass&), FirstFrameLinePass& pass)
{
    return hook == nullptr || hook(pass);
}

// The module's word spaces, or the frame's.
bool insertSpaces(FirstFrameLinePass& pass, LineNode* textLine, int32_t w)
{
    if (pass.module.hooks.insertWordSpaces != nullptr)
        return pass.module.hooks.insertWordSpaces(pass, w);
    return InsertWordSpaces(pass.tables, textLine, pass.area, w, pass.italic, &pass.spaceThreshold, &pass.letterGap,
        pass.module.refinements.smallCellsJoinTallLines);
}

// The module's fix of web addresses, or the frame's address-line fix.
void fixAddresses(FirstFrameLinePass& pass, int32_t w)
{
    if (pass.module.hooks.fixAddressLine != nullptr)
        pass.module.hooks.fixAddressLine(pass);
    else
        FixAddressLine(pass, w);
}

// The module's context pass, or the frame's.
void runContextPass(FirstFrameLinePass& pass, int32_t h, int32_t w, bool laterPass)
{
    (pass.module.hooks.contextPass != nullptr ? pass.module.hooks.contextPass : RunContextPass)(pass, h, w, laterPass);
}

} // namespace

bool RunLinePipeline(const ModuleConstants& module, const ClassTables& tables, const WordDictionary& words,
    LineRecognitionState& state, const BitmapPTR& lineImage, LineWorkArea& area, int16_t selector, int16_t variant)
{
    // The selector is widened before it is used, so classification and the pass record see the
    // same bits as the masks built for this variant.
    selector = SelectorForVariant(module, selector, variant);
    const std::vector<uint16_t> masks = BuildGroupMasks(module, tables, variant);
    LabelMap labels;
    if (!prepare(lineImage, area, labels) || !extractAndSort(area, labels, lineImage))
        return false;
    LineNode* textLine = FirstTextLine(area);
    switch (NeedsGapRepair(textLine)) {
    case GapRepairNeed::TooManyComponents:
        return false;
    case GapRepairNeed::Repair:
        if (!repairAndExtractAgain(area, labels, lineImage))
            return false;
        textLine = FirstTextLine(area);
        break;
    case GapRepairNeed::None:
        break;
    }
    FirstFrameLinePass pass {module, tables, state, area, lineImage, masks, selector, variant, words};
    // The returned value is kept because the grouping of parts takes it further down.
    const int32_t n = RemoveSpecksInCrowdedLine(area, textLine);
    const ModuleHooks& hooks = module.hooks;
    if (!runHook(hooks.afterStrayDotRemoval, pass))
        return false;
    uint16_t w = 0;
    uint16_t h = 0;
    MeasureCharSize(textLine, w, h);
    // The bound is wide before grouping and narrow after it: with h = 40 this call passes 10 and
    // the later one 40 / 16 = 2. The size is measured again in between because removed components
    // no longer count towards it.
    RemoveStrayBandComponents(area, textLine, h / 4, module.refinements.keepsDotsBelow);
    uint8_t slant = MeasureSlantOnLabels(textLine, labels);
    MeasureCharSize(textLine, w, h);
    if (hooks.beforeGrouping != nullptr && !hooks.beforeGrouping(pass, labels, slant))
        return false;
    GroupComponentParts(textLine, area, slant, labels, w, h, n, module.refinements.joinsEveryStackedPair,
        module.refinements.joinsStackedFlatTriples, module.refinements.joinsBrokenTails);
    RemoveStrayBandComponents(area, textLine, h / 16, module.refinements.keepsDotsBelow);
    RemoveTinyComponents(area, textLine, module.refinements.tinyComponentSide);
    if (textLine->firstChild == nullptr || !BuildCellBitmaps(textLine, labels))
        return false;
    // The slant, the grouping and the cell bitmaps all read the labels; from here on the stages
    // work on the cells alone, so the map can go. Anything that needs labels has to run above this
    // line.
    labels.release();
    MeasureCharSize(textLine, w, h);
    state.charWidth = w;
    state.charHeight = h;
    ClassifyLineCells(state, textLine, area, w, h, masks, selector);
    // A module without a second set has selectorBit 0, so this test fails and the line takes the
    // full route.
    if ((static_cast<uint16_t>(selector) & module.secondSet.selectorBit) != 0)
        return finishFirstClassification(area, tables);
    pass.italic = DetectItalicLine(tables, textLine, module.italicStrokeDistance) != 0;
    if (!insertSpaces(pass, textLine, w)
        || !UpdateLineGeometry(pass.geometry, state, textLine, false, true, pass.italic))
        return false;
    if (!runHook(hooks.afterClassification, pass))
        return false;
    // The width is kept at two thirds of the height or more, so a line of narrow letters does not
    // give too small a width: height 30 and width 14 give 20. Only the state changes here; w keeps
    // its measured value until it is measured again after the splitting.
    state.charWidth = std::max<uint16_t>(state.charWidth, static_cast<uint16_t>(2 * state.charHeight / 3));
    if (hooks.splitTouchingCells == nullptr)
        SplitTouchingCells(pass);
    else if (!hooks.splitTouchingCells(pass))
        return false;
    if (!runHook(hooks.afterSplitting, pass))
        return false;
    MeasureCharSize(textLine, w, h);
    w = std::max<uint16_t>(w, static_cast<uint16_t>(2 * h / 3));
    state.charWidth = w;
    state.charHeight = h;
    // The order matters: cells are merged first, the line's levels are then measured on the merged
    // cells, and the hook sees both results. The first failure skips the rest.
    if (!(hooks.joinBrokenCells != nullptr ? hooks.joinBrokenCells : MergeBrokenCharacters)(pass, w, h)
        || !UpdateLineGeometry(pass.geometry, state, textLine, true, true, pass.italic)
        || !runHook(hooks.afterWordPass, pass))
        return false;
    // The size is written again so that the context pass starts from w and h whatever the steps
    // since the last assignment left in the state.
    state.charWidth = w;
    state.charHeight = h;
    runContextPass(pass, h, w, false);
    if (!(hooks.joinCellsByDictionary != nullptr ? hooks.joinCellsByDictionary : MergeBrokenCharactersByDictionary)(
            pass, w, h))
        return false;
    // Unlike the calls around it, false here means that no cell was split, not that the stage
    // failed. Only a split makes the line's levels worth measuring again.
    const bool splitSuspects
        = hooks.splitSuspectCells != nullptr ? hooks.splitSuspectCells(pass, w, h) : SplitDoubtfulCells(pass, w, h);
    if (splitSuspects && !UpdateLineGeometry(pass.geometry, state, textLine, true, true, pass.italic))
        return false;
    RecheckMergedCells(pass, textLine, w, h);
    // The second of these two runs starts from the readings the first one left, so a cell can be
    // judged by neighbours that have already been corrected.
    runContextPass(pass, h, w, true);
    runContextPass(pass, h, w, true);
    if (!runHook(hooks.afterContextPass, pass))
        return false;
    textLine = FirstTextLine(area);
    if (textLine == nullptr)
        return false;
    RemoveFalseSpaces(area, textLine, tables, h);
    if (!runHook(hooks.beforeWordCorrection, pass))
        return false;
    CorrectWordsByDictionary(pass);
    (hooks.correctLetterCase != nullptr ? hooks.correctLetterCase : HarmoniseLetterCase)(pass);
    if (!runHook(hooks.afterWordCorrection, pass))
        return false;
    fixAddresses(pass, w);
    ReadDigitsInNumbers(pass);
    // Up to here a cell's candidates are class indices, which the dictionary, letter-case and
    // digit stages depend on. The afterConversion hook below is the only one on this route that
    // sees character codes.
    ConvertClassesToCodes(area, tables);
    textLine = FirstTextLine(area);
    return textLine != nullptr && textLine->firstChild != nullptr && runHook(hooks.afterConversion, pass);
}

bool RunCharPipeline(const ModuleConstants& module, const ClassTables& tables, LineRecognitionState& state,
    const BitmapPTR& cellImage, LineWorkArea& area, int16_t selector, int16_t variant)
{
    selector = SelectorForVariant(module, selector, variant);
    const std::vector<uint16_t> masks = BuildGroupMasks(module, tables, variant);
    LabelMap labels;
    if (!prepare(cellImage, area, labels) || !extractAndSort(area, labels, cellImage))
        return false;
    LineNode* textLine = FirstTextLine(area);
    for (LineNode* c = textLine->firstChild; c != nullptr;) {
        LineNode* next = c->next;
        if (c->pixelCount <= 7)
            RemoveComponentNode(area, c);
        c = next;
    }
    LineNode* first = textLine->firstChild;
    if (first == nullptr)
        return false;
    // Each join must take the second component out of the list, or the loop would not end. Four
    // components need three joins and leave one cell.
    while (first->next != nullptr)
        JoinComponents(area, labels, first, first->next);
    if (!BuildCellBitmaps(textLine, labels))
        return false;
    labels.release();
    // A cell the classifier rejects stays a space.
    if (ClassifySingleCell(state, first, masks, selector) >= 0) {
        // Each class index is replaced by its code in place, so this may run only once per cell; a
        // second run would use codes as indices.
        for (int i = 0; i < first->result.count; ++i)
            first->result.candidates[i] = tables.classCodes[first->result.candidates[i]];
    }
    return true;
}
