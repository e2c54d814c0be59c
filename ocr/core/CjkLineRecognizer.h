#pragma once

// What the dispatch asks of the Chinese, Japanese and Korean recognisers: recognise one line of the
// page tree in place (its characters replaced by recognised character nodes with up to ten
// candidates in native codes, distances and page boxes) and release the recogniser's data. The
// recognisers of ocr/cjk implement it and are installed into the engine state; each maps its
// recognition data on first use. Until one is built its seam holds the not-available recogniser
// (ocr/core/NotAvailableStages.h).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The values the dispatch hands a CJK recogniser with a line; a recogniser reads those it knows
// (the Japanese one ignores variantFlag2 and the last two, the Korean one variantFlag1 and them).
struct CjkLineRequest {
    uint8_t rotation; // line rotation code 0-3
    uint16_t direction; // the line's direction, 0 horizontal or 1 vertical
    uint16_t classWord;
    int16_t variantFlag1;
    int16_t variantFlag2;
    bool classBit32; // Chinese: class bit 32 of the class word
    bool spare; // Chinese: the spare flag
};

class CjkLineRecognizer {
public:
    virtual ~CjkLineRecognizer() = default;

    // 1 on success; 0 when the line's character count is out of range or memory runs out; -2 not
    // available.
    virtual int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page) = 0;
    // Classifies one cell the dispatch cut again: 0 done, -2 not available (the list untouched).
    // hints: two-byte codes lead byte first, ended by a zero lead byte, or none.
    virtual int classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints) = 0;
    // Unmaps the recognition data, successor lists, phrase dictionary and code table it mapped.
    virtual void release() = 0;
};
