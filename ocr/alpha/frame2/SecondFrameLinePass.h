#pragma once

// The line record of the second frame's stages: the common line record (tables, the line's state
// with the cell context, work area, image, class selection, the word dictionary) with the module,
// the second classifier context, the geometry's rules and the line's typical sizes as the driver
// keeps them.

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"

#include <cstdint>

struct SecondFrameLinePass : LinePass {
    SecondFrameLinePass(const SecondFrameModule& lineModule, RecognizerContext& lineContext, LineWorkArea& workArea,
        const BitmapPTR& image, uint8_t classByte, int16_t lineVariant, const WordDictionary& dictionary,
        const WordRules& wordRules)
        : LinePass(lineModule.tables(), lineContext.state, workArea, image, lineModule.groupMasks(), classByte,
            lineVariant, dictionary, wordRules)
        , module(lineModule)
        , context(lineContext)
    {
    }

    const SecondFrameModule& module;
    RecognizerContext& context;
    GeometryContext geometry {tables, false, CandidateOrderRule::QuoteAndTilde};
    // The driver's typical width and height (the width raised to two thirds of the height where it
    // says) and the wide-characters flag of the first measure after the cells were cut.
    int32_t Wc = 0;
    int32_t Hc = 0;
    bool wide = false;

    uint16_t firstClass(const LineNode* n) const { return n->result.count > 0 ? n->result.candidates[0] : kNoClass; }
    uint8_t kindOf(const LineNode* n) const
    {
        const uint16_t cls = firstClass(n);
        return n->spaceFlag == 0 && cls < tables.kinds.size() ? tables.kinds[cls] : uint8_t {0};
    }
    bool reads(const LineNode* n, char32_t c) const
    {
        return n != nullptr && n->spaceFlag == 0 && is(firstClass(n), c);
    }
};
