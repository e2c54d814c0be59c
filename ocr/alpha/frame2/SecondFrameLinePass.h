#pragma once

// The line record of the second frame's stages: the common line record (tables, the line's state
// with the cell context, work area, image, class selection, the word dictionary) with the module,
// the second classifier context, the geometry's rules and the line's typical sizes as the driver
// keeps them. It is the view of the English module's classes and cells that the Latin-text
// context passes walk.

#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/frame2/LatinTextView.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"

#include <cstdint>

struct SecondFrameLinePass : LinePass, LatinTextView {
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

    using LinePass::is;
    using LinePass::isOneOf;

    uint16_t firstClass(const LineNode* n) const override
    {
        return n->result.count > 0 ? n->result.candidates[0] : kNoClass;
    }
    bool reads(const LineNode* n, char32_t c) const
    {
        return n != nullptr && n->spaceFlag == 0 && is(firstClass(n), c);
    }

    LineWorkArea& lineArea() const override { return area; }
    bool italicLine() const override { return italic; }
    uint16_t classOf(char32_t c) const override { return tables.classOf(c); }
    char32_t characterOf(uint16_t cls) const override;
    uint8_t kindOfClass(uint16_t cls) const override
    {
        return cls < tables.kinds.size() ? tables.kinds[cls] : uint8_t {0};
    }
    uint16_t positionFlagsOf(const LineNode* n) const override { return static_cast<uint16_t>(n->positionFlags); }
    bool fitsPosition(uint16_t cls, const LineNode* n) const override;
    bool looksAlike(uint16_t a, uint16_t b) const override;
    // Only a cell found off its expected position is taken for rejected.
    bool mayPassRejected(const LineNode* n) const override { return (n->positionFlags & 0x4) != 0; }
    bool readJoinedCell(
        const uint8_t* bitmap, const LineBox& box, int32_t W, int32_t H, CellCandidateBlock& block) const override;
    int16_t joinedPositionFlags(
        const LineBox& box, const LineNode* before, const LineNode* after, int32_t W, int32_t H) const override;
    uint32_t joinedDistance(const CellCandidateBlock& block, int16_t flags) const override;
    void adoptJoinedMarks(LineNode* cell, const LineNode* next, int16_t flags) const override;
};
