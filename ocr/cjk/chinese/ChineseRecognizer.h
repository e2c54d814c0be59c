#pragma once

// The Chinese recogniser behind the engine's Chinese seam: its classifier with the two sets' data,
// its phrase pass with the phrase data and code table, and the reading of a line. Until the line
// recogniser proper is built, a line reads each box the line finder left as one character, and the
// phrase pass settles the line's readings.

#include "ocr/cjk/chinese/ChineseClassifier.h"
#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/CjkLineRecognizer.h"

class ChineseRecognizer final : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page) override;
    int classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints) override;
    void release() override;

    ChineseClassifier& classifier() { return m_classifier; }
    const CjkPhraseData& phraseData() const { return m_phraseData; }

private:
    ChineseClassifier m_classifier;
    CjkPhraseData m_phraseData;
    CjkPhrasePass m_phrasePass {m_phraseData};
};

// The process's Chinese recogniser, which the engine assembly installs.
ChineseRecognizer& ChineseEngine();

// The engine's names for the recogniser's work: classify one cell (0 done, -2 not available, -1 a
// cell without pixels) and release everything it mapped.
int ClassifyChineseChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints);
void ReleaseChineseEngine();

// A line holds at most this many boxes.
inline constexpr int kMaxChineseLineBoxes = 299;
