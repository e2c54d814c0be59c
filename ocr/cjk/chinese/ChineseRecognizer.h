#pragma once

// The Chinese recogniser behind the engine's Chinese seam: its classifier with the two sets' data,
// its phrase pass with the phrase data and code table, the successor lists, and the reading of a
// line (ChineseLineRecognizer.h). The cells of a line are read from the page through the
// classifier unless a test sets a candidate source of its own.

#include "ocr/cjk/chinese/ChineseClassifier.h"
#include "ocr/cjk/chinese/ChineseLineWork.h"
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
    // The source the lines' cells are read from; none restores the page's cells. The recogniser does
    // not own it.
    void setCandidateSource(CjkCandidateSource* source) { m_source = source; }

private:
    // The cells cut from the page and read by the classifier.
    class PageCells final : public CjkCandidateSource {
    public:
        explicit PageCells(ChineseClassifier& classifier)
            : m_classifier(classifier)
        {
        }
        int read(PageBox box, int rotation, const BitmapPTR& page, const CjkCellImage& record, const uint8_t* hints,
            CandidateList& list) override;

    private:
        ChineseClassifier& m_classifier;
    };

    ChineseClassifier m_classifier;
    PageCells m_pageCells {m_classifier};
    CjkCandidateSource* m_source = nullptr;
    CjkPhraseData m_phraseData;
    CjkPhrasePass m_phrasePass {m_phraseData};
};

// The process's Chinese recogniser, which the engine assembly installs.
ChineseRecognizer& ChineseEngine();

// The engine's names for the recogniser's work: classify one cell (0 done, -2 not available, -1 a
// cell without pixels) and release everything it mapped.
int ClassifyChineseChar(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints);
void ReleaseChineseEngine();
