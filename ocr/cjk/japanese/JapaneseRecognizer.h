#pragma once

// The Japanese recogniser behind the engine's Japanese seam: its classifier with "jocr", its phrase
// pass with "phjis30.dat" and the Shift-JIS code table, the successor list "bphrase1.jap", and the
// reading of a line (JapaneseLineRecognizer.h). The cells of a line are read from the page through
// the classifier unless a test sets a candidate source of its own.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/CjkLineRecognizer.h"

class JapaneseRecognizer final : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool& pool, PageNode* line, const CjkLineRequest& request, BitmapPTR page) override;
    int classifyChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints) override;
    void release() override;

    const CjkPhraseData& phraseData() const { return m_phraseData; }
    // The source the lines' cells are read from; none restores the page's cells. The recogniser does
    // not own it.
    void setCandidateSource(CjkCandidateSource* source) { m_source = source; }
    // Whether the lines go through the context and Latin-letter rules; they are set off only to
    // measure what the rules do.
    void setRuleStages(bool on) { m_ruleStages = on; }

private:
    // The cells cut from the page and read by the classifier.
    class PageCells final : public CjkCandidateSource {
    public:
        int read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record, const uint8_t* hints,
            CandidateList& list) override;
    };

    PageCells m_pageCells;
    CjkCandidateSource* m_source = nullptr;
    bool m_ruleStages = true;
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
