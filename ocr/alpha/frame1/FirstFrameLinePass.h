#pragma once

// The line record of the first frame's stages and module hooks: the common line record
// (ocr/alpha/common/LinePass.h) with the module's constants, the line geometry's class sets and the
// class sets of the context passes, which only this frame's passes read.

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/common/TouchingSplit.h"
#include "ocr/alpha/frame1/ContextClasses.h"
#include "ocr/alpha/frame1/ModuleConstants.h"

#include <cstdint>
#include <span>

struct FirstFrameLinePass : LinePass {
    FirstFrameLinePass(const ModuleConstants& lineModule, const ClassTables& lineTables,
        LineRecognitionState& lineState, LineWorkArea& workArea, const BitmapPTR& image,
        std::span<const uint16_t> classMasks, int16_t lineSelector, int16_t lineVariant,
        const WordDictionary& dictionary)
        : LinePass(
            lineTables, lineState, workArea, image, classMasks, lineSelector, lineVariant, dictionary, lineModule.words)
        , module(lineModule)
    {
    }

    const ModuleConstants& module;
    GeometryContext geometry {tables, module.refinements.narrowHighCellsAreMarks,
        module.refinements.lettersAndDigitsPlacement ? CandidateOrderRule::PlainFactors
                                                     : CandidateOrderRule::CapitalCBeforeG,
        module.refinements.lettersAndDigitsPlacement ? PlacementRule::LettersAndDigits : PlacementRule::Frame,
        module.hooks.checkCandidatesByPlace};
    ContextClasses context {tables, module};
    SplitRules splitRules = examinedAsRefined(module);

    static SplitRules examinedAsRefined(const ModuleConstants& m)
    {
        SplitRules rules = m.splitting;
        rules.cellsStartExamined = m.refinements.cellsStartExamined;
        return rules;
    }
    // True when the context pass counts the cell as examined; the splits then ask more of it.
    bool examinedByContext(const LineNode* cell) const
    {
        return ExaminedByContext(cell, module.refinements.cellsStartExamined);
    }
    // The splitting stages run on the pass as it reads its pieces (its character size at the call).
    operator CellSplitter()
    {
        return {*this, geometry, splitRules, state.charWidth, state.charHeight,
            module.refinements.cutsNearerOnWideLines && onWideCharacterLine()};
    }
    // True when the line is one of wide characters at the pass's character height.
    bool onWideCharacterLine() const;
    // Reads the trial cell's bitmap and places its box between the given neighbours; false when the
    // classifier fails.
    bool read(CellReading& reading, const LineNode* previous, const LineNode* next, bool italicFlags) const;
    // The cell takes the trial cell: bitmap (its own is freed), box, reading, flags, the weight
    // when the flags are not 0, and its pixel count.
    static void adopt(LineNode* cell, CellReading& reading, uint8_t weight);
};
