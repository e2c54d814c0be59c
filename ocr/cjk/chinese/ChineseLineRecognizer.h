#pragma once

// The reading of one Chinese line (Big5 or GB 2312) that the line finder cut into boxes: which
// consecutive boxes make one character, each character's cell read with the previous character as
// a hint, the cut refined by cost, corrected by context and successor lists, written back into the
// line (one character node per character, boxes merged into a character freed), over-wide
// characters cut again, the phrase pass, and spaces between Latin words.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <cstdint>

class CjkPhrasePass;

struct ChineseLineCall {
    int32_t rotation = 0; // 0-3
    int32_t direction = 0; // 0 horizontal, 1 vertical
    uint16_t classWord = 0;
    bool variantA = false;
    bool variantB = false;
    bool gbCodes = false;
    bool spareFlag = false;
};

// 1 when the line was read; 0 with the line as it was when it has no box, more than 299 boxes or
// memory runs out; -2, with the line as it was, when the source has no data for its cells. The
// phrase pass runs when one is given.
int RecognizeChineseLine(PageNodePool& pool, PageNode* line, const ChineseLineCall& call, BitmapPTR pageImage,
    CjkCandidateSource& source, CjkPhrasePass* phrasePass);

// The chosen characters into the line's first nodes, in order; the nodes left behind are freed.
void WriteChinesePathToLine(ChineseLineWork& work);

// The segment's box and candidates into the character node; its code, measure and flags stay.
void CopySegmentToNode(const SegmentRecord& segment, PageNode& node);

// 1 for a distance of at most 2000.
int IsAcceptedDistance(int32_t distance);
