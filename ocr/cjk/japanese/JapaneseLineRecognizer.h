#pragma once

// The reading of one Japanese line that the line finder cut into boxes: which consecutive boxes
// make one character, each character's cell read with the previous character as a hint, the cut
// refined by cost, written back into the line (one character node per character, boxes merged
// into a character freed), voiced marks and kana scripts checked, the phrase pass, and spaces
// between Latin words.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>

class CjkPhrasePass;

struct JapaneseLineCall {
    int32_t rotation = 0; // 0-3
    int32_t direction = 0; // 0 horizontal, 1 vertical
    uint16_t classWord = 0;
    bool variantA = false;
    bool ruleStages = true; // the context and Latin-letter rules
};

// 1 when the line was read; 0 with the line as it was when it has no box, more than 299 boxes or
// memory runs out; -2, with the line as it was, when the source has no data for its cells. The
// phrase pass runs when one is given.
int RecognizeJapaneseLine(PageNodePool& pool, PageNode* line, const JapaneseLineCall& call, BitmapPTR pageImage,
    CjkCandidateSource& source, CjkPhrasePass* phrasePass);

// The chosen characters into the line's first nodes, in order (〇 as "0"); the nodes left behind
// are freed. The missing nodes are taken first: false, with the line as it was, when the pool
// cannot give them.
bool WriteJapanesePathToLine(JapaneseLineWork& work);
