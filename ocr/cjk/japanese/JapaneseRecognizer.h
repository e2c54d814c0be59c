#pragma once

// The Japanese recogniser behind the engine's Japanese seam: its classifier with "jocr", its phrase
// pass with "phjis30.dat" and the Shift-JIS code table, and the reading of a line. Until the line
// recogniser proper is built, a line reads each box the line finder left as one character, and the
// phrase pass settles the line's readings.

#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/CjkLineRecognizer.h"

class JapaneseRecognizer final : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page) override;
    int classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints) override;
    void release() override;

    const CjkPhraseData& phraseData() const { return m_phraseData; }

private:
    CjkPhraseData m_phraseData;
    CjkPhrasePass m_phrasePass {m_phraseData};
};

// The process's Japanese recogniser, which the engine assembly installs.
JapaneseRecognizer& JapaneseEngine();

// The engine's names for the recogniser's work: classify one cell (0 done, -2 not available, -1 a
// cell without pixels) and release everything it mapped.
int ClassifyJapaneseChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints);
void ReleaseJapaneseEngine();

// A line holds at most this many boxes.
inline constexpr int kMaxJapaneseLineBoxes = 299;
